// The first level's prompts on the HUD fixture (bay 0 centred 40 m down the road behind a route
// of two indicators at 12 m and 22 m): "hold GAS" from the start until the car moves, "press P"
// while P would park the car, each once, and only after the tutorial has marked them due.
#include "game/gameplay/first_level_prompt.h"

#include "engine/input/input.h"
#include "game/gameplay/player_manager.h"
#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {

// Both paths are looked up below "HUD/" and name the Banner child, while the FirstLevelPrompt
// component sits on its parent. shown() reads activeInHierarchy, so a banner under an inactive
// ancestor counts as hidden too.
constexpr const char* kGas = "Canvas/Prompts/HoldGas/Banner";
constexpr const char* kPark = "Canvas/Prompts/PressP/Banner";

class FirstLevelPromptTest : public HudTest {
 protected:
  // Builds a new game on each call, so references taken from an earlier level are dead afterwards.
  // The last 0.1 s gives the prompts some frames in the Gameplay state, which they need before
  // they show.
  void begin(std::vector<std::pair<std::string, int>> saved) {
    HudOptions o;
    o.saved = std::move(saved);
    ASSERT_TRUE(openLevel(o));
    untilPlaying();
    advance(0.1);
  }
  GameObject& car() { return PlayerManager::staticscript->gameObject(); }
  void placeCar(const Vec3& at) {
    car().transform().setPositionAndRotation(at, quatFromEuler({0, 0, 0}));
    advance(0.5);
  }
  /// Through both indicators and into the bay, standing.
  void intoTheBay() {
    // The order matters: the indicators at 12 m and 22 m have to be taken before the bay at 40 m,
    // or P would not be accepted there.
    placeCar({0, 0.2f, 12});
    placeCar({0, 0.2f, 22});
    placeCar({0, 0.2f, 40});
  }
  std::string gasKey() { return prompt("HoldGas").ms_savedKey; }
  std::string parkKey() { return prompt("PressP").ms_savedKey; }
  FirstLevelPrompt& prompt(const std::string& name) {
    return *at("Canvas/Prompts/" + name).getComponent<FirstLevelPrompt>();
  }
};

TEST_F(FirstLevelPromptTest, EachPromptShowsAtItsMomentUntilThePlayerDoesWhatItSays) {
  begin({{FirstLevelPrompt::kDueKey, 1}});
  EXPECT_TRUE(shown(kGas));
  EXPECT_EQ(text(std::string(kGas) + "/Text"), "Hold GAS (Up key) to drive") << "the key named";
  EXPECT_FALSE(shown(kPark));
  advance(3.0);
  EXPECT_TRUE(shown(kGas)) << "until the car moves";
  // The key is held for a whole second so the car really moves; the saved 1 checked below shows
  // that moving is what marks the prompt as learnt.
  game->input().injectKey(Key::Up, true);
  advance(1.0);
  game->input().injectKey(Key::Up, false);
  EXPECT_FALSE(shown(kGas));
  EXPECT_EQ(prefs().getInt(gasKey()), 1);

  placeCar({0, 0.2f, 40});
  EXPECT_FALSE(shown(kPark)) << "an indicator is still lit: P would not park the car";
  intoTheBay();
  EXPECT_TRUE(shown(kPark));
  EXPECT_EQ(text(std::string(kPark) + "/Text"), "Press P (P key) to park");
  EXPECT_FALSE(shown(kGas)) << "learnt once, never again";
  // 10 m short of the bay's centre. The indicators stay taken, so going straight back to 40 brings
  // the prompt up without driving the route again.
  placeCar({0, 0.2f, 30});
  EXPECT_FALSE(shown(kPark)) << "out of the bay";
  EXPECT_EQ(prefs().getInt(parkKey()), 0) << "left before it was done: it comes back";
  placeCar({0, 0.2f, 40});
  EXPECT_TRUE(shown(kPark));
  game->input().injectKey(Key::P, true);
  advance(0.1);
  game->input().injectKey(Key::P, false);
  EXPECT_FALSE(shown(kPark));
  EXPECT_EQ(prefs().getInt(parkKey()), 1);
}

TEST_F(FirstLevelPromptTest, OnlyDuePromptsNotYetLearntShow) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> saved;
    bool gas, park;
  };
  // The learnt keys are spelt out because they must be saved before the scene, and with it the
  // components that hold them, exists.
  const Case cases[] = {
      {"never due (no tutorial played)", {}, false, false},
      {"due", {{FirstLevelPrompt::kDueKey, 1}}, true, true},
      {"gas learnt", {{FirstLevelPrompt::kDueKey, 1}, {"FirstPromptHoldGas", 1}}, false, true},
      {"both learnt",
       {{FirstLevelPrompt::kDueKey, 1}, {"FirstPromptHoldGas", 1}, {"FirstPromptPressP", 1}},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    begin(c.saved);
    // Guards the table: if the scene used other keys, the saved values would be ignored and the
    // "learnt" rows would prove nothing.
    ASSERT_EQ(gasKey(), "FirstPromptHoldGas");
    ASSERT_EQ(parkKey(), "FirstPromptPressP");
    EXPECT_EQ(shown(kGas), c.gas);
    intoTheBay();
    EXPECT_EQ(shown(kPark), c.park);
  }
}

TEST_F(FirstLevelPromptTest, NothingShowsBeforePlayNorBehindThePause) {
  // Opens the level directly because begin() would already wait for play to start.
  HudOptions o;
  o.saved = {{FirstLevelPrompt::kDueKey, 1}};
  ASSERT_TRUE(openLevel(o));
  advance(0.5);
  ASSERT_NE(sv().enum_GameState, e_GameState::Gameplay);
  EXPECT_FALSE(shown(kGas)) << "the briefing's start delay";
  untilPlaying();
  advance(0.1);
  EXPECT_TRUE(shown(kGas));
  ASSERT_TRUE(press("PauseButton"));
  advance(0.2);
  EXPECT_FALSE(shown(kGas));
  // Being hidden by the pause must not count as learnt, so nothing is saved.
  EXPECT_EQ(prefs().getInt(gasKey()), 0);
}

}  // namespace
}  // namespace bp::test
