/*
 * Checks the two places where game values live: prefs, which the static accessors read and write
 * directly, and a run's state object, which starts from defaults and is reached through the
 * harness or through StaticVariables::of with an engine. Scenes of one run share that state, while
 * separate engines do not. The remaining tests cover the string helpers, which build and recognise
 * star keys and change one character of a saved string.
 */
#include "game/core/static_variables.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "tests/common/game_harness.h"

namespace {

using bp::testing::GameHarness;

TEST(StaticVariables, FreshInstallReadsTheDefaults) {
  GameHarness game;
  EXPECT_EQ(StaticVariables::VehiclesUnlocked(game.prefs()), "10000000000000000000");
  EXPECT_EQ(StaticVariables::LatestLevelUnlocked(game.prefs()), 0);
  EXPECT_EQ(game.state().currentVehicleNum, 1)
      << "a level opened before any car is confirmed is driven with car 1";
  EXPECT_EQ(game.state().enum_GameState, e_GameState::None);
  EXPECT_TRUE(game.state().sv_sLoadScene.empty());
}

TEST(StaticVariables, PropertiesGoStraightToTheStore) {
  GameHarness game;
  StaticVariables::VehiclesUnlocked(game.prefs(), "11000000000000000000");
  StaticVariables::LatestLevelUnlocked(game.prefs(), 3);
  EXPECT_EQ(game.prefs().getString("vehicle"), "11000000000000000000");
  EXPECT_EQ(game.prefs().getInt("latestlevelunlocked"), 3);
  // A change made behind the property's back is seen at the next read: nothing is cached.
  game.prefs().setString("vehicle", "10100000000000000000");
  EXPECT_EQ(StaticVariables::VehiclesUnlocked(game.prefs()), "10100000000000000000");
}

TEST(StaticVariables, EachRunHasItsOwnStateThatScenesShare) {
  auto first = std::make_unique<GameHarness>();
  first->state().sv_ilevelSelected = 9;
  first->state().sv_sLoadScene = "Game_Theme_1";
  first->state().resetCounter = 2;
  ASSERT_TRUE(first->open("LoadScene"));
  // Addresses are compared, since equal values could also come from a copy.
  EXPECT_EQ(&StaticVariables::of(first->engine()), &first->state())
      << "components reach the runtime's state through their engine";
  EXPECT_EQ(StaticVariables::of(first->engine()).sv_ilevelSelected, 9);
  // Ends the first run before the second begins, so a value left behind in something global would
  // show up below.
  first.reset();
  // A second run starts from the values at application start, with nothing reset by hand.
  GameHarness second;
  EXPECT_EQ(second.state().sv_ilevelSelected, 0);
  EXPECT_EQ(second.state().sv_sLoadScene, "");
  EXPECT_EQ(second.state().currentVehicleNum, 1);
  EXPECT_EQ(second.state().resetCounter, 0);
}

TEST(StaticVariables, AnEngineWithoutTheRuntimeGetsStateOfItsOwn) {
  bp::Engine a{bp::EngineConfig{}};
  bp::Engine b{bp::EngineConfig{}};
  StaticVariables::of(a).sv_ilevelSelected = 4;
  // The same address twice means the state is kept after its first use; with a new one per call
  // the 4 set above would be lost.
  EXPECT_EQ(&StaticVariables::of(a), &StaticVariables::of(a));
  EXPECT_EQ(StaticVariables::of(b).sv_ilevelSelected, 0);
}

TEST(StaticVariables, StarsKeysAreThePrefixAndTheLevelNumber) {
  EXPECT_EQ(StaticVariables::LevelStarsKey(7), "Game_LevelStars_7");
  EXPECT_EQ(StaticVariables::LevelStarsKey(25), "Game_LevelStars_25");
  // The carousel's levels keep the keys saved games already hold; another theme has its own.
  EXPECT_EQ(StaticVariables::LevelStarsKey(7, 1), "Game_LevelStars_7");
  EXPECT_EQ(StaticVariables::LevelStarsKey(1, 2), "Game_Theme_2_LevelStars_1");
  for (const char* key : {"Game_LevelStars_7", "Game_Theme_2_LevelStars_1"})
    EXPECT_TRUE(StaticVariables::IsLevelStarsKey(key)) << key;
  // Near misses: a theme prefix without the stars part, another pref's key, and a stars key one
  // letter short.
  for (const char* key : {"Game_Theme_2", "sv_iprefLevels", "Game_LevelStar_1"})
    EXPECT_FALSE(StaticVariables::IsLevelStarsKey(key)) << key;
}

// One call that writes '1' at index into before; length bounds the index, and after is the
// expected string even when the call is refused.
struct CharCase {
  const char* before;
  int index;
  int length;
  bool accepted;
  const char* after;
};

TEST(StaticVariables, SetCharAtPadsShortStringsAndRefusesIndexesPastTheLength) {
  const CharCase cases[] = {
      {"10000000000000000000", 3, 20, true, "10010000000000000000"},
      {"10000000000000000000", 19, 20, true, "10000000000000000001"},
      {"10000000000000000000", 0, 20, true, "10000000000000000000"},
      // Old or damaged data shorter than the index: padded with '0', never read past its end.
      {"1", 4, 20, true, "10001"},
      {"", 0, 25, true, "1"},
      // Beyond the defined length (20 cars, 25 levels) or negative: refused, unchanged.
      {"10000000000000000000", 20, 20, false, "10000000000000000000"},
      {"1000000000000000000000000", 25, 25, false, "1000000000000000000000000"},
      {"100", -1, 20, false, "100"},
  };
  // For "1" with index 4, zeros fill positions 1 to 3 and the '1' goes to 4, giving "10001".
  // Padding stops at the index, so "" with index 0 becomes "1" and not 25 characters.
  for (const CharCase& c : cases) {
    // A new capture per case, so a refusal logged by an earlier case cannot count for this one.
    bp::LogCapture logs;
    std::string s = c.before;
    EXPECT_EQ(StaticVariables::SetCharAt(s, c.index, '1', c.length), c.accepted)
        << c.before << " [" << c.index << "]";
    EXPECT_EQ(s, c.after) << c.before << " [" << c.index << "]";
    EXPECT_EQ(logs.contains("refused to set character"), !c.accepted);
  }
}

}  // namespace
