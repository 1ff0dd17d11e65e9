// The first play: the tutorial overlay on a fresh install, and the plain level start after it.
#include "game/gameplay/tutorial_handler.h"

#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/gameplay/first_level_prompt.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

using GS = e_GameState;

// Helpers look objects up by path on each call, because loading a scene replaces them and a kept
// reference would dangle.
class TutorialTest : public LevelTest {
 protected:
  // Opens the level with the tutorial not yet done and runs a moment so that it can open. A failed
  // assertion here only leaves this helper; the calling test carries on.
  void fresh() {
    LevelOptions o;
    o.tutorialDone = 0;
    ASSERT_TRUE(openLevel(o));
    advance(0.1);
  }
  TutorialHandler& tutorial() { return *object("Tutorial").getComponent<TutorialHandler>(); }
  std::string instructions() {
    return object("Hud/TutorialPage/Panel/Instructions").getComponent<Text>()->text;
  }
};

TEST_F(TutorialTest, AFreshInstallOpensTheTutorialAtStepZero) {
  fresh();
  EXPECT_EQ(sv().enum_GameState, GS::Tutorial);
  // mi_step holds the step that the next press will show, so it is already 1 while step 0 is on
  // screen.
  EXPECT_EQ(tutorial().mi_step, 1) << "step 0 is showing";
  EXPECT_TRUE(object("Hud/TutorialPage").activeSelf());
  EXPECT_TRUE(object("Hud/TutorialAlpha").activeSelf());
  EXPECT_TRUE(object("Hud/TutorialPage/Panel/Finger1").activeSelf());
  EXPECT_EQ(instructions(), TutorialHandler::kParkLine);
  EXPECT_TRUE(game->logged("case:1"));
  // Exact equality after five seconds is intended: the clock must not be touched at all, not
  // merely run slowly.
  const float before = gm().mf_remainingTime;
  advance(5.0);
  EXPECT_EQ(sv().enum_GameState, GS::Tutorial) << "no play during the tutorial";
  EXPECT_EQ(gm().mf_remainingTime, before) << "no countdown runs";
}

// Three presses walk through the gas, brake and reset instructions; the fourth closes the overlay.
TEST_F(TutorialTest, FourPressesEndItStoreTheFlagAndOpenTheMenu) {
  fresh();
  ASSERT_TRUE(press("Next"));
  EXPECT_FALSE(object("Hud/TutorialPage/Panel/Finger1").activeSelf());
  EXPECT_TRUE(object("Hud/TutorialPage/Panel/Finger2").activeSelf());
  EXPECT_EQ(instructions(), "Tap and Hold GAS to move ahead");
  ASSERT_TRUE(press("Next"));
  EXPECT_EQ(instructions(), "Tap and Hold BRAKE to Decelerate Or Reverse");
  ASSERT_TRUE(press("Next"));
  EXPECT_EQ(instructions(), "Tap this button to Reset the car.");
  // The pulse is a scale tween, so ending it partway must also restore the scale to 1.
  EXPECT_EQ(object("Hud/PlayArea/Gears").transform().localScale(), Vec3(1.0f))
      << "the P button stops pulsing at its own size";
  // Exactly one tween of this name may run; a count of 2 would mean an earlier pulse was left
  // going.
  EXPECT_EQ(scene().system<TweenSystem>().countByName("Control_btn"), 1);
  advance(0.25);
  EXPECT_GT(object("Hud/PlayArea/ResetButton").transform().localScale().x, 1.0f)
      << "the reset button pulses";
  // The flag is stored only by the last press, which is what makes an abandoned tutorial start
  // over.
  EXPECT_FALSE(prefs().hasKey(StaticVariables::sv_ipreftutorial));

  ASSERT_TRUE(press("Next"));
  EXPECT_TRUE(game->logged("endddd"));
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_ipreftutorial), 1);
  EXPECT_EQ(prefs().getInt(FirstLevelPrompt::kDueKey), 1) << "the next level shows its prompts";
  EXPECT_FALSE(object("Hud/TutorialPage").activeSelf());
  EXPECT_FALSE(object("Hud/TutorialAlpha").activeSelf());
  // Leaving goes through the loading scene first, with the target named in sv_sLoadScene, and
  // reaches the menu within the next three seconds.
  advance(0.1);
  EXPECT_EQ(scene().name(), "LoadScene");
  EXPECT_EQ(sv().sv_sLoadScene, "MenuScene");
  EXPECT_NE(sv().enum_GameState, GS::Gameplay);
  advance(3.0);
  EXPECT_EQ(scene().name(), "MenuScene");
}

TEST_F(TutorialTest, AnInterruptedTutorialStartsAgainFromStepZero) {
  fresh();
  press("Next");
  press("Next");
  // Reloads the scene after two presses, with the done flag still unset, so the progress made must
  // not carry over.
  ASSERT_TRUE(engine().loadScene("TimerFixture"));
  advance(0.1);
  EXPECT_EQ(tutorial().mi_step, 1);
  EXPECT_EQ(sv().enum_GameState, GS::Tutorial);
  EXPECT_TRUE(object("Hud/TutorialPage/Panel/Finger1").activeSelf());
}

TEST_F(TutorialTest, LaterVisitsStartPlayThreeSecondsAfterTheSceneOpens) {
  ASSERT_TRUE(openLevel());
  // The checks at 2.95 s and 3.05 s bracket the three-second start delay from both sides.
  advance(2.95);
  EXPECT_EQ(sv().enum_GameState, GS::None);
  advance(0.1);
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
  EXPECT_FALSE(object("Hud/TutorialPage").activeSelf());
  EXPECT_TRUE(object("Sound/InGame").getComponent<AudioSource>()->isPlaying());
  // Called during play, this must neither reopen the page nor put the game state back to Tutorial.
  tutorial().TutorialStart();  // a stray press only hides the overlay
  EXPECT_FALSE(object("Hud/TutorialPage").activeSelf());
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
}

}  // namespace
}  // namespace bp::test
