// The main menu on the real "MenuScene": the first-play redirect and the first-run defaults, the
// start-up of a returning player (page report, music), the offer page's rule and its close
// button, the settings page's entry and AddCoins.
#include "game/core/level_catalog.h"
#include "game/frontend/main_menu_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/frontend/menu_manager.h"
#include "game/gameplay/game_manager.h"
#include "tests/frontend/menu_fixture.h"

namespace bp::test {
namespace {

// A new player: the menu sends them straight into the tutorial level with level 1 and car 1, and
// the store holds every first-run value.
TEST_F(MenuTest, AFreshDataFolderGoesStraightIntoTheTutorialAndWritesEveryDefault) {
  newRun();
  ASSERT_TRUE(openMenu());
  EXPECT_EQ(sv().sv_sLoadScene, "Game_Theme_1");
  EXPECT_EQ(sv().sv_ilevelSelected, 1);
  EXPECT_EQ(sv().sv_iselectedCar, 1);
  EXPECT_TRUE(shown("Canvas/HelpImage")) << "the help overlay covers the change";
  EXPECT_FALSE(shown("Canvas/DailyBonus")) << "no bonus panel before the tutorial";
  game->frames(1);
  EXPECT_EQ(scene().name(), "LoadScene");

  struct Int {
    const char* key;
    int value;
  };
  for (const Int e : {Int{"sv_iprefLevels", 1}, Int{"sv_iprefMoneyEarned", 0},
                      Int{"sv_videoCount", 2}, Int{"sv_videoCount2", 3}, Int{"sv_videoCount3", 4},
                      Int{"sv_videoCount4", 5}, Int{"sv_videoCount5", 7}, Int{"sv_videoCount6", 7},
                      Int{"sv_videoCount7", 8}, Int{"sv_videoCount8", 9}, Int{"sv_videoCount9", 10},
                      Int{"sv_helpShow", 0}, Int{"sv_ipreftutorial", 0}}) {
    EXPECT_TRUE(prefs().hasKey(e.key)) << e.key;
    EXPECT_EQ(prefs().getInt(e.key, -1), e.value) << e.key;
  }
  // The first-run car and level marks are fixed strings (a longer list extends them when a
  // later car or level is marked); the video counts have one entry a carousel level.
  EXPECT_EQ(prefs().getString("sv_prefVehiclesBought"), "10000000000000000000");
  EXPECT_EQ(prefs().getString("LevelSelectionStringArray"), "1000000000000000000000000");
  const int levels = LevelCatalog::of(engine()).carouselCount();
  ASSERT_GE(levels, 2);
  std::string videos = "3";
  for (int i = 1; i < levels; ++i)
    videos += ",3";
  EXPECT_EQ(prefs().getString("LevelSelectionWatchVideoArray"), videos)
      << levels << " counts, no trailing comma";
  EXPECT_EQ(prefs().getString("isshareFB"), "false");
}

TEST_F(MenuTest, FirstRunDefaultsNeverOverwriteAnEntry) {
  newRun();
  prefs().setInt(StaticVariables::sv_iprefLevels, 9);
  prefs().setInt(StaticVariables::sv_iprefMoneyEarned, 12345);
  prefs().setString(StaticVariables::sv_prefVehiclesBought, "11000000000000000000");
  prefs().setInt(StaticVariables::sv_videoCount5, 1);
  MainMenuController::FirstRunDefaults(prefs(), LevelCatalog::of(engine()).carouselCount());
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_iprefLevels), 9);
  EXPECT_EQ(cash(), 12345);
  EXPECT_EQ(prefs().getString(StaticVariables::sv_prefVehiclesBought), "11000000000000000000");
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount5), 1);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount6), 7) << "absent entries are filled";
}

// The scene carries both controllers; the older one runs first (when enabled) and must not leave
// a 10-character car string that the garage would read as 10 cars.
TEST_F(MenuTest, TheOlderControllerWritesTheTwentyCharacterCarString) {
  newRun();
  returningPlayer();
  ASSERT_TRUE(openMenu());
  ASSERT_TRUE(MenuManager::staticscript);
  EXPECT_EQ(prefs().getString(StaticVariables::sv_prefVehiclesBought).size(), 20u);
}

TEST_F(MenuTest, ASecondStartShowsTheMenuReportsItOnceAndPlaysTheMenuMusic) {
  newRun();
  ASSERT_TRUE(openMenu());                               // the first start: into the tutorial
  prefs().setInt(StaticVariables::sv_ipreftutorial, 1);  // as the tutorial does at its end
  newRun();
  ASSERT_TRUE(openMenu());
  game->frames(3);
  EXPECT_EQ(scene().name(), "MenuScene");
  EXPECT_TRUE(sv().sv_sLoadScene.empty());
  EXPECT_TRUE(shown("Canvas/MenuPage"));
  EXPECT_FALSE(shown("Canvas/HelpImage"));
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::Menu);
  EXPECT_EQ(ads().pages(), std::vector<PageType>{PageType::Menu});
  EXPECT_EQ(audio().eventsOf(AudioEvent::Kind::Play, "menu_music").size(), 2u)
      << "the sound manager and the menu both start it (a restart, one music)";
  EXPECT_TRUE(at("Sound/Menu").getComponent<AudioSource>()->isPlaying());
}

TEST_F(MenuTest, TheMenuStartsWithoutAnAdvertScheduler) {
  newRun(/*ads=*/false);
  returningPlayer();
  ASSERT_TRUE(openMenu());
  EXPECT_TRUE(shown("Canvas/MenuPage"));
}

// Once a level has ended, every second start-up shows the offer page - until the garage has been
// visited in the run.
TEST_F(MenuTest, TheOfferPageShowsOnEverySecondStartUpAfterALevelEndedAndNeverAfterTheGarage) {
  newRun();
  returningPlayer();
  struct Start {
    bool levelEnded;     // "firstTImeOpen" holds "canShowAd" before this start
    bool garageVisited;  // canDisplayAd cleared in this run
    bool offer;
  };
  const Start starts[] = {
      {false, false, false}, {false, false, false},  // no level has ended yet
      {true, false, false},  {true, false, true},   {true, false, false}, {true, false, true},
      {true, true, false},   {true, true, false},   {true, true, false},
  };
  int i = 0;
  for (const Start s : starts) {
    SCOPED_TRACE("start " + std::to_string(++i));
    newRun();
    if (s.levelEnded) prefs().setString("firstTImeOpen", "canShowAd");
    if (s.garageVisited) sv().canDisplayAd = false;
    ASSERT_TRUE(openMenu());
    EXPECT_EQ(shown("Canvas/UnlockCarWithVideoPage"), s.offer);
    EXPECT_EQ(shown("Canvas/MenuPage"), !s.offer) << "the menu page hides under the offer";
    EXPECT_LE(prefs().getInt("value"), 1);
  }
}

TEST_F(MenuTest, TheOfferPagesCloseButtonComesAfterFiveSeconds) {
  newRun();
  returningPlayer();
  prefs().setString("firstTImeOpen", "canShowAd");
  prefs().setInt("value", 1);
  ASSERT_TRUE(openMenu());
  ASSERT_TRUE(shown("Canvas/UnlockCarWithVideoPage"));
  game->advance(4.9);
  EXPECT_FALSE(shown("Canvas/UnlockCarWithVideoPage/Card/Close"));
  game->advance(0.2);
  ASSERT_TRUE(shown("Canvas/UnlockCarWithVideoPage/Card/Close"));
  ASSERT_TRUE(press("Close"));
  game->frames(1);
  EXPECT_FALSE(shown("Canvas/UnlockCarWithVideoPage"));
  EXPECT_TRUE(shown("Canvas/MenuPage"));
}

TEST_F(MenuTest, SettingsOpensThePage015SecondsLaterAndOnlyFromTheMenuState) {
  newRun();
  returningPlayer();
  ASSERT_TRUE(openMenu());
  game->advance(4.0);  // the buttons have slid in
  ASSERT_TRUE(press("Settings"));
  game->advance(0.1);
  EXPECT_FALSE(shown("Canvas/SettingsPage"));
  EXPECT_TRUE(shown("Canvas/MenuPage"));
  game->advance(0.1);
  EXPECT_TRUE(shown("Canvas/SettingsPage"));
  EXPECT_FALSE(shown("Canvas/MenuPage"));
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::Settings);

  ASSERT_TRUE(press("Back"));
  EXPECT_FALSE(shown("Canvas/SettingsPage"));
  EXPECT_TRUE(shown("Canvas/MenuPage"));
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::Menu);

  for (e_MenuState state : {e_MenuState::None, e_MenuState::Settings, e_MenuState::CarSelection}) {
    SCOPED_TRACE(enumName(state));
    sv().enum_MenuState = state;
    at("Router").getComponent<UIInputHandler>()->InputRecieved("Settings");
    game->advance(0.5);
    EXPECT_FALSE(shown("Canvas/SettingsPage"));
  }
}

TEST_F(MenuTest, AddCoinsAddsToTheSavedCashAndRefreshesTheDisplayOnScreen) {
  newRun();
  returningPlayer();
  prefs().setInt(StaticVariables::sv_iprefMoneyEarned, 2400);
  ASSERT_TRUE(openMenu());
  EXPECT_EQ(game->text("Canvas/MenuPage/TopBar/Cash/Amount"), "2,400");
  MainMenuController::AddCoins(engine(), 100);
  EXPECT_EQ(cash(), 2500);
  EXPECT_EQ(game->text("Canvas/MenuPage/TopBar/Cash/Amount"), "2,500");
  MainMenuController::AddCoins(engine(), 2147483647);
  EXPECT_EQ(cash(), 2147483647) << "the cash stops at its largest value instead of wrapping";
}

}  // namespace
}  // namespace bp::test

namespace bp::test {
namespace {

// A credit that does not go through AddCoins (a rewarded video's coins) shows at the next frame.
TEST_F(MenuTest, TheMenusCashShowsACreditMadeElsewhereAtTheNextFrame) {
  newRun();
  returningPlayer();
  ASSERT_TRUE(openMenu());
  prefs().setInt(StaticVariables::sv_iprefMoneyEarned, 750);
  game->frames(1);
  EXPECT_EQ(game->text("Canvas/MenuPage/TopBar/Cash/Amount"), "750");
}

}  // namespace
}  // namespace bp::test

namespace bp::test {
namespace {

// Outside the menu, AddCoins refreshes the screen that shows the cash: here the level carousel.
TEST_F(MenuTest, AddCoinsRefreshesTheCarouselsCashOnTheCarousel) {
  newRun();
  returningPlayer();
  prefs().setInt(StaticVariables::sv_iprefMoneyEarned, 400);
  ASSERT_TRUE(game->open("LevelSelection")) << game->log().text();
  game->frames(2);
  const std::string amount = "LevelSelection/Panels/Cash/Amount";
  ASSERT_EQ(game->text(amount), "400");
  MainMenuController::AddCoins(engine(), 100);
  EXPECT_EQ(cash(), 500);
  EXPECT_EQ(game->text(amount), "500");
}

}  // namespace
}  // namespace bp::test

namespace bp::test {
namespace {

// On the level-complete panel AddCoins refreshes the HUD's total.
TEST_F(MenuTest, AddCoinsOnTheLevelCompletePanelRefreshesTheHudsTotal) {
  newRun();
  returningPlayer();
  sv().sv_ilevelSelected = 1;
  ASSERT_TRUE(game->open("Game_Theme_1")) << game->log().text();
  ASSERT_TRUE(game->advanceUntil([&] { return GameManager::staticscript != nullptr; }, 1.0));
  game->advance(4.0);
  GameManager::staticscript->LevelComplete();
  game->advance(5.0);  // the award has been counted up
  const int before = cash();
  MainMenuController::AddCoins(engine(), 100);
  EXPECT_EQ(cash(), before + 100);
  EXPECT_NE(
      game->text("HUD/Canvas/LevelComplete/Panel/PlayerMoney").find(std::to_string(before + 100)),
      std::string::npos)
      << game->text("HUD/Canvas/LevelComplete/Panel/PlayerMoney");
}

}  // namespace
}  // namespace bp::test
