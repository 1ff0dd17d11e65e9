// The level-selection screen: start-up, locks and fading, the medal, opening levels, the router
// rows that lead in and out of it.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/core/level_catalog.h"
#include "game/frontend/ui_input_handler.h"
#include "game/levels/level_tile.h"
#include "tests/levels/level_selection_fixture.h"

namespace bp::test {
namespace {

// Opening the screen: cash, report, scene state; after the 1 s scale-in the menu state.
TEST_F(LevelSelectionTest, OpensWithCashReportAndScaleIn) {
  ASSERT_TRUE(openScreen({.levels = 3, .cash = 4321}));
  EXPECT_EQ(game->text("LevelSelection/Panels/Cash/Amount"), "4321");
  EXPECT_EQ(sv().mCurrentScene, e_SCENE_STATE::LevelSelection);
  ASSERT_EQ(ads->reports.size(), 1u);
  EXPECT_EQ(ads->reports[0].page, PageType::LvlSelection);
  EXPECT_NE(sv().enum_MenuState, e_MenuState::LevelSelection) << "still scaling in";
  game->advance(1.1);
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::LevelSelection);
  EXPECT_FLOAT_EQ(find("LevelSelection/Panels")->transform().localScale().x, 1.0f);
  EXPECT_EQ(carousel().levelCount(), carouselLevels()) << "a card for every level";
}

// Locks and the 0.3 alpha of the levels above the highest unlocked one.
TEST_F(LevelSelectionTest, LevelsAboveTheUnlockedOneAreLockedAndFaded) {
  const int last = carouselLevels();
  struct Case {
    int saved;
    bool set;
    int expectUnlocked;
  };
  for (const Case c : {Case{5, true, 5}, Case{1, true, 1}, Case{last, true, last}, Case{0, true, 1},
                       Case{-3, true, 1}, Case{0, false, 1}}) {
    SCOPED_TRACE(::testing::Message() << "sv_iprefLevels " << c.saved << (c.set ? "" : " (unset)"));
    newRun();
    ASSERT_TRUE(openScreen({.levels = c.saved, .setLevels = c.set}));
    EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), c.expectUnlocked);
    for (int level = 1; level <= last; ++level) {
      const bool locked = level > c.expectUnlocked;
      const std::string tile = "Carousel/Level_" + std::to_string(level);
      EXPECT_EQ(find(tile + "/Lock")->activeSelf(), locked) << "level " << level;
      EXPECT_FLOAT_EQ(find(tile)->getComponent<LevelTile>()->alpha(), locked ? 0.3f : 1.0f)
          << "level " << level;
    }
  }
}

// A swipe from level 1 to a 2-star level 2: the medal drops to 0 and bounces back silver once
// the finger is lifted; a drag of 0.15 or less never refreshes it.
TEST_F(LevelSelectionTest, SwipeRefreshesTheMedalOnceTheFingerIsLifted) {
  ASSERT_TRUE(openScreen({.levels = 2, .stars = {3, 2}}));
  game->advance(2.0);
  Image& medal = *screen().mImg_badge;
  ASSERT_EQ(pager().currentPage(), 1) << "opens on the highest unlocked level";
  EXPECT_EQ(medal.sprite, screen().sprite_silver) << "level 2 (2 stars) at first display";
  pager().goToPage(0, false);
  game->frames(2);
  medal.sprite = screen().sprite_gold;

  // Drag one page to the left (finger moving left shows the next level).
  drag(-pager().pagePixels() * 1.2f, 0.3, false);
  EXPECT_TRUE(screen().mb_userLevelSwipe);
  events().pointerUp(0, {640.0f - pager().pagePixels() * 1.2f, 200.0f});
  game->frames(1);
  EXPECT_FALSE(screen().mb_userLevelSwipe);
  EXPECT_EQ(pager().currentPage(), 1);
  EXPECT_LT(medal.gameObject().transform().localScale().x, 0.2f) << "dropped to 0";
  EXPECT_EQ(medal.sprite, screen().sprite_silver);
  game->advance(1.1);
  EXPECT_FLOAT_EQ(medal.gameObject().transform().localScale().x, 1.0f) << "bounced back";

  // A small drag (the first level object moves by 0.15 or less) leaves the medal alone.
  const float metresPerPixel =
      carousel().xDist * carousel().swipeSmoothFactor / pager().pagePixels();
  const float small = 0.1f / metresPerPixel;
  medal.sprite = "untouched";
  drag(small, 0.2, true);
  game->frames(3);
  EXPECT_EQ(medal.sprite, "untouched");
  EXPECT_FLOAT_EQ(medal.gameObject().transform().localScale().x, 1.0f);
}

// A level without stars at first display keeps the medal as placed; after a swipe it hides.
TEST_F(LevelSelectionTest, UnstarredLevelShowsNoMedal) {
  ASSERT_TRUE(openScreen({.levels = 2, .stars = {1}}));
  game->advance(2.0);
  Image& medal = *screen().mImg_badge;
  const std::string placed = medal.sprite;
  EXPECT_EQ(pager().currentPage(), 1);
  EXPECT_EQ(medal.sprite, placed) << "level 2 has no stars: left as placed";
  screen().PreviousLevel();
  game->advance(1.2);
  EXPECT_EQ(medal.sprite, screen().sprite_bronze);
  screen().NextLevel();
  game->advance(1.2);
  EXPECT_FLOAT_EQ(medal.gameObject().transform().localScale().x, 0.0f) << "no medal on level 2";
}

// ThemeLoad: the carousel's levels play in "Game_Theme_1"; other numbers keep the level and
// theme.
TEST_F(LevelSelectionTest, ThemeLoadPicksTheLevelAndItsScene) {
  const int held = carouselLevels();
  ASSERT_GE(held, 8);
  struct Case {
    int initial;
    int expectLevel;
    bool opens;
  };
  for (const Case c : {Case{1, 1, true}, Case{8, 8, true}, Case{held, held, true},
                       Case{held + 1, 7, true}, Case{0, 7, true}}) {
    SCOPED_TRACE(::testing::Message() << "sv_iInitialLevel " << c.initial);
    newRun();
    ASSERT_TRUE(openScreen({.levels = held}));
    sv().sv_ilevelSelected = 7;
    sv().sv_iThemeNumber = 1;
    sv().sv_iInitialLevel = c.initial;
    screen().ThemeLoad();
    EXPECT_EQ(sv().sv_ilevelSelected, c.expectLevel);
    EXPECT_EQ(sv().sv_iThemeNumber, 1);
    game->frames(1);
    EXPECT_EQ(game->scene().name(), c.opens ? "LoadScene" : "LevelSelection");
    if (c.opens) {
      EXPECT_EQ(sv().sv_sLoadScene, "Game_Theme_1");
      game->advance(2.5);
      EXPECT_EQ(game->scene().name(), "Game_Theme_1");
    } else {
      EXPECT_TRUE(game->logged("cannot be played yet")) << game->log().text();
    }
  }
}

// A theme number other than 1 or 2 opens nothing.
TEST_F(LevelSelectionTest, UnknownThemeOpensNothing) {
  ASSERT_TRUE(openScreen({.levels = 25}));
  sv().sv_iInitialLevel = 30;
  sv().sv_iThemeNumber = 5;
  screen().ThemeLoad();
  game->frames(1);
  EXPECT_EQ(game->scene().name(), "LevelSelection");
}

// SelectLevel opens unlocked levels without touching saved progress; locked ones are refused.
TEST_F(LevelSelectionTest, SelectLevelOpensUnlockedLevelsOnly) {
  ASSERT_TRUE(openScreen({.levels = 5}));
  screen().SelectLevel(6);
  game->frames(1);
  EXPECT_TRUE(game->logged("This level is locked"));
  EXPECT_EQ(game->scene().name(), "LevelSelection");

  screen().SelectLevel(3);
  game->frames(1);
  EXPECT_EQ(game->scene().name(), "LoadScene");
  EXPECT_EQ(sv().sv_sLoadScene, "Game_Theme_1");
  EXPECT_EQ(sv().sv_ilevelSelected, 3);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 5);
}

// The play button ("LevelSelect") opens the centred level when it is unlocked; on a locked
// level it shows disabled.
TEST_F(LevelSelectionTest, PlayButtonOpensUnlockedPagesOnly) {
  for (int page = 0; page <= 3; ++page) {
    SCOPED_TRACE(::testing::Message() << "page " << page);
    newRun();
    ASSERT_TRUE(openScreen({.levels = 3}));
    game->advance(1.5);
    pager().goToPage(page, false);
    game->frames(1);
    EXPECT_EQ(screen().mBtn_play->isInteractable(), page < 3);
    game->press("LevelSelect");
    game->frames(1);
    if (page < 3) {
      EXPECT_EQ(game->scene().name(), "LoadScene");
      EXPECT_EQ(sv().sv_ilevelSelected, page + 1);
      EXPECT_EQ(sv().sv_iInitialLevel, page + 1);
    } else {
      EXPECT_EQ(game->scene().name(), "LevelSelection") << "a locked page does nothing";
    }
  }
}

// The arrows show disabled where the carousel ends: no level before level 1, none after the last.
TEST_F(LevelSelectionTest, TheArrowsStopAtTheEndsOfTheCarousel) {
  const int last = carouselLevels();
  ASSERT_TRUE(openScreen({.levels = last}));
  game->advance(1.5);
  struct Case {
    int page;
    bool previous, next;
  };
  for (const Case& c :
       {Case{0, false, true}, Case{last / 2, true, true}, Case{last - 1, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "page " << c.page);
    pager().goToPage(c.page, false);
    game->frames(1);
    EXPECT_EQ(screen().mBtn_previous->isInteractable(), c.previous);
    EXPECT_EQ(screen().mBtn_next->isInteractable(), c.next);
  }
}

// The back button goes to the garage through the loading screen.
TEST_F(LevelSelectionTest, BackGoesToTheGarage) {
  ASSERT_TRUE(openScreen());
  game->advance(1.5);
  ASSERT_TRUE(game->press("LevelBack"));
  game->frames(1);
  if (!game->engine().hasScene("CarSelection")) {
    // Until the garage is in the build the row logs one line and the carousel stays.
    EXPECT_EQ(game->scene().name(), "LevelSelection");
    EXPECT_TRUE(game->logged("\"CarSelection\" is not in this build"));
    return;
  }
  EXPECT_EQ(game->scene().name(), "LoadScene");
  EXPECT_EQ(sv().sv_sLoadScene, "CarSelection");
}

// The carousel opens on the highest unlocked level, or after a win on the level after the won
// one (the level "Next" has just unlocked), never past the last level.
TEST_F(LevelSelectionTest, OpensOnTheLevelToPlayNext) {
  const int last = carouselLevels();
  struct Case {
    int unlocked;
    e_GameState state;
    int played;
    int expectPage;
  };
  for (const Case c :
       {Case{1, e_GameState::None, 0, 0}, Case{6, e_GameState::None, 0, 5},
        Case{2, e_GameState::LevelComplete, 1, 1}, Case{6, e_GameState::LevelComplete, 2, 2},
        Case{6, e_GameState::LevelFail, 2, 5},
        Case{last, e_GameState::LevelComplete, last, last - 1}}) {
    SCOPED_TRACE(::testing::Message() << "unlocked " << c.unlocked << " played " << c.played);
    newRun();
    sv().enum_GameState = c.state;
    sv().sv_ilevelSelected = c.played;
    ASSERT_TRUE(openScreen({.levels = c.unlocked}));
    EXPECT_EQ(pager().currentPage(), c.expectPage);
    EXPECT_EQ(screen().CurrentPage(), c.expectPage);
  }
}

}  // namespace
}  // namespace bp::test
