// The level controller on whole fixture scenes: one attempt from the car placed at the start to
// completion or failure, with every saved-progress change.
#include "game/gameplay/game_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_camera.h"
#include "game/gameplay/level_manager.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

using GS = e_GameState;

// The whole path of a timer level, as a player drives it (tests/scripts/timer_two_bays.txt):
// the car waits at the start for 3 s, drives through the route, stops in bay 0 and presses P;
// one second later the parking counts and bay 1 lights up with its own countdown; the car drives
// on, parks again and the level is complete.
TEST_F(LevelTest, ATimerLevelIsDrivenParkedTwiceAndCompleted) {
  LevelOptions o;
  o.script = "timer_two_bays.txt";
  o.prefLevels = 1;
  ASSERT_TRUE(openLevel(o));

  // The first frame runs the start steps: the level set-up places the selected car (index 1,
  // the garage's default) at the level's start, and the level start is reported.
  advance(0.1);
  EXPECT_EQ(sv().sv_iselectedCar, 1);
  EXPECT_TRUE(object("Cars/Sedan1").activeSelf());
  EXPECT_FALSE(object("Cars/Sedan0").activeSelf());
  EXPECT_TRUE(game->logged("Selected car::1"));
  EXPECT_EQ(gm().mf_remainingTime, 60.0f);
  EXPECT_EQ(gm().mi_numberOfParkings, 2);

  ASSERT_EQ(ads->count(PageType::InGame), 1);
  EXPECT_EQ(ads->reports[0].level, 1);
  EXPECT_EQ(ads->reports[0].score, 0);
  EXPECT_EQ(sv().enum_GameState, GS::None) << "play begins 3 s after the start";
  untilPlaying();
  advance(0.1);
  EXPECT_EQ(object("Hud/PlayArea/TimerPanel/TimerText").getComponent<Text>()->text, "0:59");

  // In bay 0, after the route; the parking counts one second after P.
  advance(9.45 - engine().time().unscaledTime);
  EXPECT_NEAR(carPosition().z, 40.0f, 3.5f);
  EXPECT_EQ(gm().Savepoint, &object("Levels/Level1/ResetPoint").transform());
  EXPECT_FALSE(object("Levels/Level1/Route/5").activeSelf());
  advance(1.2);
  EXPECT_EQ(gm().mi_numberOfParkings, 1);
  EXPECT_FALSE(object("Levels/Level1/Bay0").activeSelf());
  EXPECT_TRUE(object("Levels/Level1/Bay1").activeSelf());
  EXPECT_NEAR(gm().mf_remainingTime, 40.0f, 0.5f) << "the second bay has its own countdown";
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
  EXPECT_TRUE(game->logged("Next Target"));
  EXPECT_TRUE(hud->completions.empty());

  // In bay 1: the level is complete, with about 80 % of the second countdown left.
  advance(18.5 - engine().time().unscaledTime);
  EXPECT_NEAR(carPosition().z, 75.0f, 3.5f);
  EXPECT_EQ(sv().enum_GameState, GS::LevelComplete);
  EXPECT_EQ(hud->completions, std::vector<Stars>{Stars::Three})
      << "remaining " << gm().mf_remainingTime;
  EXPECT_TRUE(hud->messages.empty());
  EXPECT_EQ(prefs().getInt("Game_LevelStars_1"), 3);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 2);
  EXPECT_EQ(prefs().getString("firstTImeOpen"), "canShowAd");
  EXPECT_EQ(object("Hud/LevelNo").getComponent<Text>()->text, "1");
  EXPECT_EQ(ads->count(PageType::LC), 1);
  EXPECT_TRUE(game->logged("playerprefs::1level selected prev::1"));
  // The award is saved with the stars and the unlock; the panels are the HUD's.
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefMoneyEarned), 925);
}

// Level 2 of TimerFixture starts with the car inside its only bay (60 s countdown), so a park
// check completes it with whatever time is left.
class ParkAtOnce : public LevelTest {
 protected:
  /// Opens level 2 and waits until it is being played.
  void begin() {
    LevelOptions o;
    o.level = 2;
    ASSERT_TRUE(openLevel(o));
    untilPlaying();
    advance(0.5);
  }
  /// Stops the countdown at `remaining` seconds and parks.
  void parkWith(float remaining) {
    gm().isTimeStart = false;
    gm().mf_remainingTime = remaining;
    player().ParkCheck();
    advance(1.1);
  }
};

// The share left is truncated to a whole percentage: 36.6 s of 60 is 60.99 %, two stars.
struct StarCase {
  float remaining;  // of 60 s
  int stars;
  int hudValue;
};

TEST_F(ParkAtOnce, StarsFollowTheShareOfTimeLeft) {
  const StarCase cases[] = {{45.0f, 3, 3}, {37.0f, 3, 3}, {36.6f, 2, 2}, {36.0f, 2, 2},
                            {30.0f, 2, 2}, {6.6f, 2, 2},  {6.0f, 1, 4},  {0.5f, 1, 4}};
  for (const StarCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.remaining << " s of 60 left");
    begin();
    parkWith(c.remaining);
    EXPECT_EQ(sv().enum_GameState, GS::LevelComplete);
    EXPECT_EQ(prefs().getInt("Game_LevelStars_2"), c.stars);
    ASSERT_EQ(hud->completions, std::vector<Stars>{static_cast<Stars>(c.stars)});
    EXPECT_EQ(hudStarValue(hud->completions[0]), c.hudValue);
  }
}

TEST_F(ParkAtOnce, StoredStarsOnlyRise) {
  begin();
  prefs().setInt("Game_LevelStars_2", 3);
  parkWith(6.0f);
  EXPECT_EQ(hud->completions, std::vector<Stars>{Stars::One});
  EXPECT_EQ(prefs().getInt("Game_LevelStars_2"), 3) << "a one-star run keeps the three stars";
}

struct UnlockCase {
  int level;
  int stored;  // 0: absent
  int after;
};

TEST_F(ParkAtOnce, CompletionUnlocksTheNextLevelButNeverLowersProgress) {
  const UnlockCase cases[] = {{5, 5, 6}, {2, 9, 9}, {2, 0, 3}, {8, 9, 9}, {9, 9, 10}};
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << ", stored " << c.stored);
    begin();
    if (c.stored) prefs().setInt(StaticVariables::sv_iprefLevels, c.stored);
    // The level being played, as the level-selection screen would have written it.
    sv().sv_ilevelSelected = c.level;
    parkWith(45.0f);
    EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), c.after);
    EXPECT_EQ(prefs().getInt(StaticVariables::LevelStarsKey(c.level)), 3);
    EXPECT_EQ(ads->reports.back().page, PageType::LC);
    EXPECT_EQ(ads->reports.back().level, c.level);
  }
}

// The harbour's level 2 (theme 2) is not the carousel's level 2: winning it records its own
// stars and leaves the carousel's stars and unlocks as they were.
struct ThemeCase {
  int theme;
  int carouselStars;  // of level 2 after the win (1 before)
  int themeStars;     // "Game_Theme_2_LevelStars_2" after the win
  int unlocked;       // sv_iprefLevels after the win (2 before)
};

TEST_F(ParkAtOnce, AWinRecordsTheStarsAndUnlockOfItsOwnTheme) {
  const ThemeCase cases[] = {{1, 3, 0, 3}, {2, 1, 3, 2}};
  for (const ThemeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "theme " << c.theme);
    begin();
    prefs().setInt(StaticVariables::sv_iprefLevels, 2);
    prefs().setInt(StaticVariables::LevelStarsKey(2), 1);
    LevelManager::staticscript->mi_themeNumber = c.theme;
    parkWith(45.0f);
    ASSERT_EQ(sv().enum_GameState, GS::LevelComplete);
    EXPECT_EQ(prefs().getInt(StaticVariables::LevelStarsKey(2)), c.carouselStars);
    EXPECT_EQ(prefs().getInt(StaticVariables::LevelStarsKey(2, 2)), c.themeStars);
    EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), c.unlocked);
    EXPECT_EQ(hud->completions, std::vector<Stars>{Stars::Three}) << "the win itself is the same";
    EXPECT_EQ(ads->reports.back().page, PageType::LC);
  }
}

TEST_F(ParkAtOnce, ACompletionCountsOnceEvenWhenTwoRoutesFire) {
  begin();
  parkWith(45.0f);
  gm().LevelComplete();
  EXPECT_EQ(hud->completions.size(), 1u);
  EXPECT_EQ(ads->count(PageType::LC), 1);
}

TEST_F(ParkAtOnce, AFailureAfterCompletionLeavesTheWinStanding) {
  begin();
  parkWith(30.0f);
  ASSERT_EQ(sv().enum_GameState, GS::LevelComplete);
  prefs().deleteKey("firstTImeOpen");

  gm().LevelFail();
  EXPECT_EQ(sv().enum_GameState, GS::LevelComplete);
  EXPECT_EQ(hud->fails, 0);
  EXPECT_EQ(ads->count(PageType::LF), 0);
  EXPECT_EQ(prefs().getInt("Game_LevelStars_2"), 2);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 3);
}

TEST_F(ParkAtOnce, TheCountdownRunningOutFailsAtOnceWithoutPreFail) {
  begin();
  object("Sound/InGame").getComponent<AudioSource>()->Play();
  gm().mf_remainingTime = 0.5f;
  advance(0.45);
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
  advance(0.1);
  EXPECT_EQ(sv().enum_GameState, GS::LevelFail);
  EXPECT_EQ(hud->fails, 1);
  EXPECT_EQ(ads->count(PageType::LF), 1);
  EXPECT_EQ(prefs().getString("firstTImeOpen"), "canShowAd");
  EXPECT_FALSE(object("Hud/PreFail").activeSelf()) << "a timer never offers the continue";
  EXPECT_FALSE(object("Sound/InGame").getComponent<AudioSource>()->isPlaying());
  advance(2.0);
  EXPECT_EQ(hud->fails, 1) << "the countdown stops with the failure";
}

TEST_F(ParkAtOnce, TheCountdownShowsMinutesAndWholeSeconds) {
  begin();
  struct Case {
    float left;
    const char* shown;
  };
  const Case cases[] = {{125.25f, "2:05"}, {125.95f, "2:05"}, {60.02f, "1:00"},
                        {59.99f, "0:59"},  {9.5f, "0:09"},    {0.9f, "0:00"}};
  Text& timer = *object("Hud/PlayArea/TimerPanel/TimerText").getComponent<Text>();
  for (const Case& c : cases) {
    gm().mf_remainingTime = c.left + 1.0f / 60.0f;
    game->frames(1);
    EXPECT_EQ(timer.text, c.shown) << c.left << " s left";
  }
}

TEST_F(LevelTest, TheGoBannerShowsFromThreeToFiveSecondsAfterTheStart) {
  ASSERT_TRUE(openLevel());
  GameObject& go = object("Hud/GoText");
  const struct {
    double at;
    bool shown;
  } samples[] = {{0.5, false}, {2.9, false}, {3.1, true}, {4.9, true}, {5.1, false}};
  for (const auto& s : samples) {
    advance(s.at - engine().time().unscaledTime);
    EXPECT_EQ(go.activeSelf(), s.shown) << "at " << s.at << " s";
  }
}

TEST_F(LevelTest, TheCarPlacedIsTheGaragesChoiceWhateverOrderTheStartStepsRun) {
  // LevelManager before GameManager in the document: its start step (which hands over the
  // level data and places the car) runs first.
  const std::string folder = variant("TimerFixture", "LevelManagerFirst", [](nlohmann::json& d) {
    auto& list = d["objects"];
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i]["name"] == "LevelManager") {
        nlohmann::json lm = list[i];
        list.erase(list.begin() + static_cast<long>(i));
        list.insert(list.begin(), lm);
        break;
      }
  });
  for (const char* scene : {"LevelManagerFirst", "TimerFixture"}) {
    SCOPED_TRACE(scene);
    LevelOptions o;
    o.scene = scene;
    o.car = 0;
    o.staleSelectedCar = 1;  // from an earlier visit
    o.sceneFolders = {folder};
    ASSERT_TRUE(openLevel(o));
    advance(0.2);
    EXPECT_EQ(sv().sv_iselectedCar, 0);
    EXPECT_TRUE(object("Cars/Sedan0").activeSelf());
    EXPECT_FALSE(object("Cars/Sedan1").activeSelf());
    EXPECT_EQ(gm().currentCar(), &object("Cars/Sedan0"));
    EXPECT_NEAR(glm::length(carPosition() - Vec3(0, 0, 0)), 0.0f, 0.5f);
  }
}

TEST_F(LevelTest, ACrashLevelEarnsThreeStarsAndHidesTheTimer) {
  LevelOptions o;
  o.scene = "CrashFixture";
  o.prefLevels = 1;
  ASSERT_TRUE(openLevel(o));
  untilPlaying();
  EXPECT_FALSE(object("Hud/PlayArea/TimerPanel").activeSelf());
  placeCar({0, 0.2f, 8});  // through the route's only indicator
  ASSERT_FALSE(object("Levels/Level1/Route/9").activeSelf());
  placeCar({0, 0.2f, 45}, 0.0f, 30.0);  // a long time later, in the bay
  player().ParkCheck();
  advance(1.1);
  EXPECT_EQ(sv().enum_GameState, GS::LevelComplete);
  EXPECT_EQ(hud->completions, std::vector<Stars>{Stars::Three});
  EXPECT_EQ(prefs().getInt("Game_LevelStars_1"), 3);
  EXPECT_GT(gm().mf_playTime, 30.0f);
}

TEST_F(LevelTest, TheLevelEndZoneCompletesThreeSecondsAfterTheCarDrivesIn) {
  LevelOptions o;
  o.scene = "CrashFixture";
  ASSERT_TRUE(openLevel(o));
  untilPlaying();
  audio().clearEvents();
  GameObject& crate = scene().createObject("Crate");  // not the player's car: ignored
  crate.transform().setPosition({3, 1, 60});
  crate.addComponent<BoxCollider>();
  crate.addComponent<RigidBody>()->useGravity = false;
  advance(0.2);
  EXPECT_EQ(plays("win"), 0);
  car().transform().setPosition({0, 0.2f, 60});  // into the level-end zone
  ASSERT_TRUE(advanceUntil([&] { return plays("win") == 1; }, 0.2));
  const double entry = engine().time().time;
  EXPECT_FALSE(object("Hud/Effects/Eff1").activeSelf());
  advanceUntil([&] { return object("Hud/Effects/Eff1").activeSelf(); }, 2.0);
  EXPECT_NEAR(engine().time().time - entry, 0.7, 0.05) << "the first effect";
  advanceUntil([&] { return object("Hud/Effects/Eff2").activeSelf(); }, 2.0);
  EXPECT_NEAR(engine().time().time - entry, 1.2, 0.05) << "then one every 0.5 s";
  EXPECT_EQ(sv().enum_GameState, GS::Gameplay);
  advanceUntil([&] { return sv().enum_GameState == GS::LevelComplete; }, 3.0);
  EXPECT_NEAR(engine().time().time - entry, 3.0, 0.05);
  EXPECT_EQ(hud->completions, std::vector<Stars>{Stars::Three});
}

TEST_F(LevelTest, TheSceneOpensWithAFadeAndHandsTheCameraRigOverAfterFiveSeconds) {
  ASSERT_TRUE(openLevel());
  Image& fade = *object("Hud/FadeImage").getComponent<Image>();
  CarCameraRig& rig = *object("Car Camera Rig").getComponent<CarCameraRig>();
  EXPECT_TRUE(fade.enabled());
  EXPECT_FALSE(object("Hud/HelpImage").getComponent<Image>()->enabled()) << "no help overlay";
  advance(0.55);
  EXPECT_GT(fade.color.a, 0.9f) << "faded in over 0.5 s";
  advance(1.7);
  EXPECT_LT(fade.color.a, 0.05f) << "and out over 1 s, 0.6 s later";
  EXPECT_EQ(object("Main Camera").getComponent<CarCamera>()->playerCar, &car().transform());
  advance(2.6);
  EXPECT_TRUE(rig.autoFollow);
  advance(0.3);
  EXPECT_FALSE(rig.autoFollow);
}

TEST_F(LevelTest, TheHelpOverlayRunsWhereItsFlagIsSet) {
  LevelOptions o;
  startRun(o);
  prefs().setInt(StaticVariables::sv_helpShow, 1);
  ASSERT_TRUE(game->open("TimerFixture"));
  Image& help = *object("Hud/HelpImage").getComponent<Image>();
  advance(2.1);
  EXPECT_TRUE(game->logged("show help here"));
  EXPECT_TRUE(help.enabled());
  advance(3.1);
  EXPECT_TRUE(object("Hud/HandHelp").activeSelf());
  advance(5.0);
  EXPECT_FALSE(object("Hud/HandHelp").activeSelf());
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_helpShow), 1);
}

TEST_F(ParkAtOnce, WithoutAHudOrAnAdvertSchedulerTheLevelStillPlays) {
  begin();
  hud->setEnabled(false);
  ads->setEnabled(false);
  ASSERT_FALSE(UIHandler::staticscript);
  ASSERT_FALSE(AdManager::instance);
  gm().ResetCarOnVideo();  // no video to ask for
  parkWith(45.0f);
  EXPECT_EQ(sv().enum_GameState, GS::LevelComplete);
  EXPECT_EQ(prefs().getInt("Game_LevelStars_2"), 3);
  EXPECT_TRUE(ads->reports.size() == 1 && ads->reports[0].page == PageType::InGame)
      << "nothing reported once the scheduler is gone";
}

}  // namespace
}  // namespace bp::test
