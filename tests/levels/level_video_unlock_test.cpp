// Level unlock by videos: the saved counts (both layouts, damaged strings), the panels of the
// locked levels, credits from watched videos and what survives a restart.
#include <gtest/gtest.h>

#include "game/core/loading_page.h"

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/ui/text_mesh.h"
#include "game/levels/level_tile.h"
#include "game/levels/level_video_counts.h"
#include "game/levels/level_video_panel.h"
#include "game/levels/selected_level.h"
#include "tests/levels/level_selection_fixture.h"

namespace bp::test {
namespace {

const std::string kFirstRun = "3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3";

std::string counts(std::vector<int> c) {
  return levels::writeVideoCounts(c);
}

std::vector<int> all(int n, int value = 3) {
  return std::vector<int>(n, value);
}

TEST(VideoCounts, ReadsBothLayouts) {
  EXPECT_EQ(levels::readVideoCounts(kFirstRun, 25).counts, all(25));
  EXPECT_TRUE(levels::readVideoCounts(kFirstRun, 25).repairs.empty());
  std::vector<int> mixed = all(25);
  mixed[3] = 0;
  mixed[24] = 9;
  const std::string rewritten = counts(mixed);
  EXPECT_EQ(rewritten.substr(0, 8), "3,3,3,0,");
  EXPECT_EQ(rewritten.back(), ',');
  EXPECT_EQ(levels::readVideoCounts(rewritten, 25).counts, mixed);
  EXPECT_TRUE(levels::readVideoCounts(rewritten, 25).repairs.empty());
}

// Unreadable entries are repaired one by one to 3 (never 0), the readable ones kept.
TEST(VideoCounts, RepairsUnreadableEntriesToTheFirstRunCount) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> expect;
  };
  std::vector<int> secondIsOne = all(25);
  secondIsOne[1] = 1;
  std::vector<int> firstIsZero = all(25);
  firstIsZero[0] = 0;
  const std::vector<Case> cases = {
      {"too short", "0,1",
       [] {
         std::vector<int> v = all(25);
         v[0] = 0;
         v[1] = 1;
         return v;
       }()},
      {"too long", kFirstRun + ",3,3", all(25)},
      {"a letter", "3,x," + kFirstRun.substr(4) + ",", all(25)},
      {"a negative count", "0,-1" + kFirstRun.substr(3), firstIsZero},
      {"two digits", "3,12" + kFirstRun.substr(3), all(25)},
      {"an empty entry", "3,,3" + kFirstRun.substr(3), all(25)},
      {"empty text", "", all(25)},
      {"no commas", "3333333333333333333333333", all(25)},
  };
  for (const Case& c : cases) {
    const levels::VideoCounts read = levels::readVideoCounts(c.text, 25);
    EXPECT_EQ(read.counts, c.expect) << c.what << ": \"" << c.text << "\"";
    EXPECT_FALSE(read.repairs.empty()) << c.what;
  }
}

LevelVideoPanel& panel(LevelSelectionTest& t, int level) {
  return *t.game->find("Carousel/Level_" + std::to_string(level) + "/Video")
              ->getComponent<LevelVideoPanel>();
}

// A fresh game: every locked level shows its panel with 3 videos; unlocked levels show none.
TEST_F(LevelSelectionTest, LockedLevelsOfferTheirVideoUnlock) {
  ASSERT_TRUE(openScreen({.levels = 3}));
  for (int level = 1; level <= carouselLevels(); ++level) {
    LevelVideoPanel& p = panel(*this, level);
    const bool shown = p.gameObject().activeInHierarchy() && p.transform().localScale().x > 0.5f;
    EXPECT_EQ(shown, level > 3) << "level " << level;
    if (level == 1) continue;  // open by videos from the start: its panel never starts
    EXPECT_EQ(p.currentValue, 3) << "level " << level;
    EXPECT_EQ(p.currentVideoLevel, level);
    EXPECT_EQ(p.VideoText->text, "Watch 3 Videos\nTo Unlock") << "level " << level;
  }
}

// Three watched videos on the level-4 panel (Index 3) open level 4.
TEST_F(LevelSelectionTest, ThreeWatchedVideosOpenTheLevel) {
  ASSERT_TRUE(openScreen({.levels = 1, .counts = kFirstRun}));
  LevelVideoPanel& p = panel(*this, 4);
  ASSERT_EQ(p.Index, 3);
  for (int video = 1; video <= 3; ++video) {
    p.Press();
    ASSERT_EQ(ads->videos.size(), 1u) << "video " << video;
    ads->closeVideo(true);
    EXPECT_EQ(p.currentValue, 3 - video);
    EXPECT_EQ(game->state().VideoNumber, 3 - video);
    EXPECT_FALSE(p.isClicked);
  }
  const int levels = carouselLevels();
  std::vector<int> expect = all(levels);
  expect[3] = 0;
  EXPECT_EQ(prefs().getString(StaticVariables::sv_LevelSelectionWatchVideoArray), counts(expect));
  EXPECT_EQ(prefs().getString(StaticVariables::sv_LevelSelectionWatchVideoArray).back(), ',');
  std::string marks = StaticVariables::kDefaultLevelMarks;  // the first-run marks, level 4 open
  marks[3] = '1';
  EXPECT_EQ(prefs().getString(StaticVariables::sv_LevelSelectionArray), marks);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 4);
  EXPECT_FALSE(p.gameObject().activeSelf()) << "the panel goes";
  EXPECT_TRUE(find("Carousel/Level_4")->getComponent<BoxCollider>()->enabled()) << "pressable";
  EXPECT_FLOAT_EQ(find("Carousel/Level_4")->getComponent<LevelTile>()->alpha(), 1.0f);
  EXPECT_FALSE(find("Carousel/Level_4/Lock")->activeSelf());
}

// Only a video watched to the end counts; a refused or absent video changes nothing.
TEST_F(LevelSelectionTest, OnlyWatchedVideosCount) {
  ASSERT_TRUE(openScreen({.levels = 1}));
  LevelVideoPanel& p = panel(*this, 5);
  p.Press();
  ads->closeVideo(false);
  EXPECT_EQ(p.currentValue, 3);
  EXPECT_FALSE(p.isClicked);
  EXPECT_EQ(prefs().getString(StaticVariables::sv_LevelSelectionArray, "unset"), "unset");

  // Without a scheduler the press asks for nothing.
  AdManager::instance.set(nullptr);
  p.Press();
  EXPECT_TRUE(game->logged("no advert scheduler"));
  EXPECT_EQ(p.currentValue, 3);
}

// A video credited while its panel is not pressed leaves the count as it was; the level is
// marked open, and opens at its next validation.
TEST_F(LevelSelectionTest, CreditWithoutAPressLeavesTheCount) {
  ASSERT_TRUE(openScreen({.levels = 1}));
  LevelVideoUnlocks::instance->UpdateStatusOfUnlock(6);
  EXPECT_EQ(panel(*this, 6).currentValue, 3);
  EXPECT_EQ(prefs().getString(StaticVariables::sv_LevelSelectionArray)[5], '1');
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 1);
}

// A video that closes after the player has left the screen credits nothing and harms nothing.
TEST_F(LevelSelectionTest, VideoClosingAfterTheScreenHasGoneIsIgnored) {
  ASSERT_TRUE(openScreen({.levels = 1}));
  game->advance(1.0);
  panel(*this, 2).Press();
  // The player leaves while the video plays (to the menu: the garage may not be in the build).
  ASSERT_TRUE(OpenThroughLoadingScreen(game->engine(), "MenuScene"));
  game->advance(3.0);
  ASSERT_NE(game->scene().name(), "LevelSelection");
  ads->closeVideo(true);
  // Nothing was credited: level 2 has no video mark (the menu may have written the first-run
  // string meanwhile).
  const std::string marks = prefs().getString(StaticVariables::sv_LevelSelectionArray);
  EXPECT_TRUE(marks.size() < 2 || marks[1] == '0') << marks;
}

// The counts are saved at once: a restart after one credited video shows 2.
TEST_F(LevelSelectionTest, RestartShowsTheCountLeft) {
  testing::TempDir dir;
  ASSERT_TRUE(openScreen({.levels = 1}, dir.path()));
  panel(*this, 7).Press();
  ads->closeVideo(true);
  EXPECT_EQ(panel(*this, 7).currentValue, 2);
  game.reset();
  ads = nullptr;
  ASSERT_TRUE(openScreen({.setLevels = false}, dir.path()));
  EXPECT_EQ(panel(*this, 7).currentValue, 2);
  EXPECT_EQ(panel(*this, 7).VideoText->text, "Watch 2 Videos\nTo Unlock");
  EXPECT_EQ(panel(*this, 8).currentValue, 3);
}

// A damaged counts string is repaired (and logged) at start and never opens a level by itself.
TEST_F(LevelSelectionTest, DamagedCountsAreRepairedWithoutOpeningLevels) {
  ASSERT_TRUE(openScreen({.levels = 2, .counts = "3,3,0,x,-4,7"}));
  EXPECT_TRUE(game->logged("could not be read")) << game->log().text();
  std::vector<int> expect = all(carouselLevels());
  expect[2] = 0;
  expect[5] = 7;
  EXPECT_EQ(prefs().getString(StaticVariables::sv_LevelSelectionWatchVideoArray), counts(expect));
  EXPECT_EQ(panel(*this, 4).currentValue, 3);
  EXPECT_EQ(panel(*this, 5).currentValue, 3);
  EXPECT_EQ(panel(*this, 6).currentValue, 7);
  EXPECT_EQ(game->log().count("could not be read"), 1) << "repaired once, not once per panel";
  // Level 3's readable 0 is a finished unlock: it opens as a count of 0 always does.
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 3);
}

}  // namespace
}  // namespace bp::test
