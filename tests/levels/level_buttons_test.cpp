// The level buttons: the pressable level objects of the carousel, the three-level chooser, the
// list that starts at the player's progress and the staggered entry of the screens' buttons.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/levels/harbour_level_chooser.h"
#include "game/levels/level_tile.h"
#include "game/levels/selected_level.h"
#include "game/levels/staggered_entry.h"
#include "tests/levels/level_selection_fixture.h"

namespace bp::test {
namespace {

SelectedLevel& level(LevelSelectionTest& t, int n) {
  return *t.game->find("Carousel/Level_" + std::to_string(n))->getComponent<SelectedLevel>();
}

TEST(LevelNumberFromName, ReadsTheSecondUnderscorePart) {
  struct Case {
    const char* name;
    int expect;
  };
  for (const Case c :
       {Case{"Level_7", 7}, Case{"Video_25", 25}, Case{"Level_3_copy", 3}, Case{"Level7", 0},
        Case{"Level_", 0}, Case{"Level_x", 0}, Case{"Level_-2", 0}, Case{"Level_4b", 0}}) {
    EXPECT_EQ(levelNumberFromName(c.name), c.expect) << c.name;
  }
}

// Levels 1 and 2 open by videos while sv_iprefLevels is 1: level 2 hides its video panel,
// becomes pressable and raises sv_iprefLevels to 2; level 3 stays closed.
TEST_F(LevelSelectionTest, LevelOpenByVideosBecomesPressableAndRaisesTheUnlock) {
  ASSERT_TRUE(openScreen({.levels = 1, .marks = "1100000000000000000000000"}));
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 2);
  EXPECT_EQ(level(*this, 2).CurrentLevel, 2);
  EXPECT_FALSE(find("Carousel/Level_2/Video")->activeSelf());
  EXPECT_TRUE(find("Carousel/Level_2")->getComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(find("Carousel/Level_2/Lock")->activeSelf()) << "the lock follows the unlock";
  EXPECT_FLOAT_EQ(find("Carousel/Level_2")->getComponent<LevelTile>()->alpha(), 1.0f);
  EXPECT_FALSE(find("Carousel/Level_3")->getComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(find("Carousel/Level_3/Lock")->activeSelf());
}

// Levels unlocked by play but not by videos keep their collider off: the play button opens them.
TEST_F(LevelSelectionTest, OnlyLevelsMarkedOpenTakePresses) {
  ASSERT_TRUE(openScreen({.levels = 4}));
  EXPECT_TRUE(find("Carousel/Level_1")->getComponent<BoxCollider>()->enabled());
  EXPECT_FALSE(find("Carousel/Level_3")->getComponent<BoxCollider>()->enabled());
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 4) << "validation never lowers it";
}

// A press on a level above sv_iprefLevels does nothing; on an unlocked one it opens the level.
TEST_F(LevelSelectionTest, PressOpensOnlyUnlockedLevels) {
  ASSERT_TRUE(openScreen({.levels = 2}));
  level(*this, 4).Press();
  game->frames(1);
  EXPECT_TRUE(level(*this, 4).isClicked);
  EXPECT_EQ(game->scene().name(), "LevelSelection");
  EXPECT_EQ(sv().sv_iInitialLevel, 0);

  level(*this, 2).Press();
  game->frames(1);
  EXPECT_EQ(game->scene().name(), "LoadScene");
  EXPECT_EQ(sv().sv_ilevelSelected, 2);
}

// A tap on the centred level object (level 1, open) goes through its collider; a drag does not.
TEST_F(LevelSelectionTest, TapOnTheCentredLevelOpensIt) {
  ASSERT_TRUE(openScreen({.levels = 1}));
  game->advance(1.5);
  drag(20.0f, 0.1);
  game->frames(1);
  EXPECT_EQ(game->scene().name(), "LevelSelection") << "a drag is no press";
  game->advance(1.0);
  ASSERT_TRUE(game->tap(640.0f, 420.0f));
  game->frames(1);
  EXPECT_EQ(game->scene().name(), "LoadScene");
  EXPECT_EQ(sv().sv_ilevelSelected, 1);
}

// The chooser: levels 1-3 go to the second theme's scene (refused with a line while that scene
// is not in the build); any other number reopens the scene last requested.
TEST_F(LevelSelectionTest, ChooserOpensTheSecondThemeOrTheLastScene) {
  newRun();
  const bool theme2 = engine().hasScene("Game_Theme_2");
  ASSERT_TRUE(openScreen({.scene = "0_LevelSelection"}));
  HarbourLevelChooser& chooser = *find("Chooser")->getComponent<HarbourLevelChooser>();
  sv().sv_sLoadScene = "MenuScene";
  sv().sv_ilevelSelected = 5;
  chooser.LevelSelected(2);
  game->frames(1);
  if (theme2) {
    EXPECT_EQ(game->scene().name(), "LoadScene");
    EXPECT_EQ(sv().sv_sLoadScene, "Game_Theme_2");
    EXPECT_EQ(sv().sv_ilevelSelected, 2);
    EXPECT_EQ(sv().sv_iThemeNumber, 2);
  } else {
    EXPECT_EQ(game->scene().name(), "0_LevelSelection");
    EXPECT_TRUE(game->logged("not in this build yet")) << game->log().text();
    EXPECT_EQ(sv().sv_ilevelSelected, 5);
  }

  newRun();
  ASSERT_TRUE(openScreen({.scene = "0_LevelSelection"}));
  sv().sv_sLoadScene = "MenuScene";
  sv().sv_ilevelSelected = 5;
  find("Chooser")->getComponent<HarbourLevelChooser>()->LevelSelected(4);
  game->frames(1);
  EXPECT_EQ(game->scene().name(), "LoadScene");
  EXPECT_EQ(sv().sv_sLoadScene, "MenuScene");
  EXPECT_EQ(sv().sv_ilevelSelected, 5);
}

// A harbour level is driven with the car the player chose last, and only if they own it: the
// chooser opens from the menu, so the garage's choice of this run may be missing.
TEST_F(LevelSelectionTest, ChooserDrivesTheChosenCarOnlyWhenItIsOwned) {
  struct Case {
    const char* what;
    int selectedCar;  // -1: never chosen
    const char* owned;
    int drives;
  };
  for (const Case c :
       {Case{"an owned car", 12, "1000000000001", 12}, Case{"a car not owned", 12, "1", 0},
        Case{"owned through the showroom's string", 3, "", 3}, Case{"never chosen", -1, "1", 0},
        Case{"a damaged index", 99, "1", 0}}) {
    SCOPED_TRACE(c.what);
    newRun();
    if (c.selectedCar >= 0) prefs().setInt("selectedCar", c.selectedCar);
    prefs().setString("vehicle", c.owned);
    prefs().setString(StaticVariables::sv_prefVehiclesBought,
                      c.owned[0] ? "1" : "10010000000000000000");
    ASSERT_TRUE(openScreen({.scene = "0_LevelSelection"}));
    sv().currentVehicleNum = 1;  // the run's default, as when the garage was not visited
    find("Chooser")->getComponent<HarbourLevelChooser>()->LevelSelected(1);
    EXPECT_EQ(sv().currentVehicleNum, c.drives);
  }
}

// The chooser's cards show the harbour levels' own stars: the carousel's level of the same
// number lends them none, and a damaged entry shows the empty row.
TEST_F(LevelSelectionTest, ChooserCardsShowTheHarbourLevelsOwnStars) {
  newRun();
  prefs().setInt(StaticVariables::LevelStarsKey(1, 2), 3);
  prefs().setInt(StaticVariables::LevelStarsKey(2, 2), 2);
  prefs().setInt(StaticVariables::LevelStarsKey(3, 2), 7);
  ASSERT_TRUE(openScreen({.stars = {1, 1, 3}, .scene = "0_LevelSelection"}));
  const char* want[] = {"ui/levels/stars_3.png", "ui/levels/stars_2.png", "ui/levels/stars_0.png"};
  for (int n = 1; n <= 3; ++n) {
    GameObject* row = find("Chooser/Level_" + std::to_string(n) + "/Stars");
    ASSERT_NE(row, nullptr) << "level " << n;
    EXPECT_EQ(row->getComponent<Image>()->sprite, want[n - 1]) << "level " << n;
  }
}

// The level list starts at the player's progress: x = -350 × sv_iprefLevels.
TEST_F(LevelSelectionTest, LevelListStartsAtTheProgress) {
  for (int unlocked : {6, 1, 25}) {
    SCOPED_TRACE(::testing::Message() << "sv_iprefLevels " << unlocked);
    testing::HarnessOptions h;
    h.sceneFolders = {BAYPARK_TEST_DIR "/levels/fixtures"};
    game = std::make_unique<testing::GameHarness>(h);
    prefs().setInt(StaticVariables::sv_iprefLevels, unlocked);
    ASSERT_TRUE(game->open("LevelListFixture"));
    game->frames(2);
    EXPECT_FLOAT_EQ(find("Canvas/List")->getComponent<RectTransform>()->anchoredPosition.x,
                    -350.0f * unlocked);
    EXPECT_FLOAT_EQ(find("Canvas/List")->getComponent<RectTransform>()->anchoredPosition.y, 40.0f);
    const Vec3 track = find("Track")->transform().localPosition();
    EXPECT_FLOAT_EQ(track.x, -350.0f * unlocked);
    EXPECT_FLOAT_EQ(track.y, 3.0f);
    EXPECT_FLOAT_EQ(track.z, 2.0f);
  }
}

// The staggered entry: buttons ignore taps for the first 0.6 s, and again after a re-enable,
// which replays the entry from where each element belongs.
TEST_F(LevelSelectionTest, EntryReplaysAndBlocksTapsForAMoment) {
  ASSERT_TRUE(openScreen({.levels = 3}));
  Image& play = *find("LevelSelection/Panels/LevelSelect")->getComponent<Image>();
  GameObject& title = *find("LevelSelection/Panels/Title");
  EXPECT_FALSE(play.raycastTarget);
  game->advance(0.7);
  EXPECT_TRUE(play.raycastTarget);
  game->advance(1.0);
  const Vec3 home = title.transform().localPosition();
  EXPECT_FALSE(tween::isTweening(title));

  StaggeredEntry& entry = *find("LevelSelection")->getComponent<StaggeredEntry>();
  entry.setEnabled(false);
  entry.setEnabled(true);
  game->frames(1);
  EXPECT_FALSE(play.raycastTarget) << "taps blocked again";
  EXPECT_GT(title.transform().localPosition().y, home.y + 100.0f) << "dropping in from above";
  EXPECT_FALSE(game->press("LevelSelect"));
  // Re-enabled again half way: the entry starts over from the element's place, not mid-air.
  game->advance(0.25);
  entry.setEnabled(false);
  entry.setEnabled(true);
  game->advance(0.7);
  EXPECT_TRUE(play.raycastTarget);
  game->advance(0.5);
  EXPECT_NEAR(title.transform().localPosition().y, home.y, 0.01f);
  EXPECT_TRUE(game->press("LevelSelect"));
}

}  // namespace
}  // namespace bp::test
