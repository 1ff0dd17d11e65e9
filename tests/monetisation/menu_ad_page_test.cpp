// The menu promotion page on the real boot scene with the shipped configuration (a promotion
// image, linking to another game's store page): it opens once, menuAdDelay after the first
// arrival in the menu, fades in on real time, takes a tap on the image at once but its close
// button only after 2.5 s; without an image it never opens. And the level-complete more-games
// panel the scheduler shows and hides.
#include "game/monetisation/menu_ad_page.h"

#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/ui/image.h"
#include "game/monetisation/desktop_game_services.h"
#include "game/monetisation/lc_more_games.h"
#include "tests/monetisation/boot_fixture.h"

namespace bp::test {
namespace {

class MenuPromotionPage : public BootTest {
 protected:
  /// Boots with the shipped documents; runs until the menu is there (the image opens it).
  void bootWithImage() {
    ASSERT_TRUE(boot({.host = "file:remote"}, false));
    ASSERT_TRUE(advanceRealtime([&] { return game->scene().name() == "MenuScene"; }, 9.0));
    ASSERT_FALSE(ads().menuAdImg.empty());
    game->frames(2);  // the first menu visit asks to sign in: not now
    if (DesktopGameServices::instance) DesktopGameServices::instance->DeclineSignIn();
  }
  MenuAdPage& page() { return *MenuAdPage::instance; }
  Device& device() { return *game->engine().service<Device>(); }
};

TEST_F(MenuPromotionPage, OpensOnceAfterItsDelayWithTheDownloadedImage) {
  bootWithImage();
  game->advance(ads().menuAdDelay - 0.3);
  EXPECT_FALSE(page().IsShowing()) << "not before menuAdDelay";
  game->advance(0.5);
  ASSERT_TRUE(page().IsShowing());
  EXPECT_EQ(page().MenuAdImg->getComponent<Image>()->sprite, ads().menuAdImg);
  page().Close();
  game->engine().loadScene("MenuScene");
  game->advance(3.0);
  EXPECT_FALSE(page().IsShowing()) << "once per run";
}

TEST_F(MenuPromotionPage, TheImageFadesInOnRealTimeAndItsCloseButtonWaits) {
  bootWithImage();
  game->advance(ads().menuAdDelay + 0.1);
  ASSERT_TRUE(page().IsShowing());
  game->engine().time().timeScale = 0.0f;
  game->advance(1.2);
  EXPECT_FLOAT_EQ(page().MenuAdImg->getComponent<Image>()->color.a, 1.0f)
      << "a stopped game does not hold the fade";
  game->engine().time().timeScale = 1.0f;
  game->press("CloseBtn");
  EXPECT_TRUE(page().IsShowing()) << "the close button is not usable before 2.5 s";
  game->advance(1.5);
  ASSERT_TRUE(game->press("CloseBtn"));
  EXPECT_FALSE(page().IsShowing());
  EXPECT_TRUE(device().openedUrls().empty());
}

TEST_F(MenuPromotionPage, ATapOnTheImageOpensTheLinkAndRemovesThePage) {
  bootWithImage();
  game->advance(ads().menuAdDelay + 0.1);
  ASSERT_TRUE(game->press("MenuAdImg")) << "usable at once";
  EXPECT_EQ(device().openedUrls(),
            (std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.baypark.truckpark"}));
  EXPECT_FALSE(page().IsShowing());
  EXPECT_TRUE(game->logged("MenuAdLink=market://details?id=com.baypark.truckpark"));
}

TEST_F(MenuPromotionPage, WithoutAnImageItNeverOpens) {
  ASSERT_TRUE(boot());
  game->advance(4.0);
  EXPECT_FALSE(page().IsShowing());
}

TEST_F(MenuPromotionPage, TheSchedulerShowsAndHidesTheLevelCompleteMoreGames) {
  bootWithImage();
  ASSERT_TRUE(advanceRealtime([&] { return LCMoreGames::instance->HasList(); }, 5.0));
  ads().ShowLCMoreGames();
  EXPECT_TRUE(LCMoreGames::instance->mg_panel->activeSelf());
  EXPECT_EQ(LCMoreGames::instance->entries(), 4);
  ads().HideLCMoreGames();
  EXPECT_FALSE(LCMoreGames::instance->mg_panel->activeSelf());
}

}  // namespace
}  // namespace bp::test
