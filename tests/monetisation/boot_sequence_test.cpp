// The boot scene: launch counting, the welcome gift of the first launch, and the one menu load
// however many open requests race.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "game/core/static_variables.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "game/retention/welcome_gift_page.h"
#include "tests/common/game_harness.h"

namespace {

using bp::testing::GameHarness;
using bp::testing::HarnessOptions;

// Seconds of simulated time until the menu scene is active (or -1 after `limit`).
double secondsToMenu(GameHarness& game, double limit) {
  const double t0 = game.engine().time().unscaledTime;
  if (!game.advanceUntil([&] { return game.scene().name() == "MenuScene"; }, limit)) return -1;
  return game.engine().time().unscaledTime - t0;
}

TEST(BootSequence, FirstLaunchShowsTheGiftAndItsClaimOpensTheMenu) {
  GameHarness game;
  ASSERT_TRUE(game.open("Boot"));
  game.frames(2);
  ASSERT_TRUE(AdManager::instance);
  EXPECT_EQ(AdManager::instance->SessionCount, 0);
  EXPECT_EQ(game.prefs().getInt("SessionCount"), 1);
  EXPECT_EQ(game.prefs().getString("IsGotWelcomeGift"), "true") << "written before the gift opens";
  ASSERT_TRUE(WelcomeGiftPage::instance && WelcomeGiftPage::instance->IsShowing());
  EXPECT_EQ(game.engine().service<bp::Device>()->sleepTimeout(), -1) << "the screen stays on";

  game.advance(10);
  EXPECT_EQ(game.scene().name(), "Boot") << "no menu while the gift shows";

  ASSERT_TRUE(game.press("ClaimBtn"));
  EXPECT_EQ(game.prefs().getInt(StaticVariables::sv_iprefMoneyEarned), 1000);
  EXPECT_FALSE(WelcomeGiftPage::instance->IsShowing());
  EXPECT_FALSE(CoinsAddedPopUp::instance->IsShowing()) << "the gift is credited silently";
  // The shipped promotion image arrived while the gift showed: the menu opens without waiting.
  EXPECT_FALSE(AdManager::instance->menuAdImg.empty());
  EXPECT_LT(secondsToMenu(game, 9), 0.1);
  game.advance(9);
  EXPECT_EQ(AdManager::instance->menuLoadRequests(), 1);
}

TEST(BootSequence, OfflineTheClaimOpensTheMenuAfterTheWait) {
  GameHarness game;
  game.engine().service<bp::Device>()->setOnline(false);
  ASSERT_TRUE(game.open("Boot"));
  game.frames(2);
  ASSERT_TRUE(game.press("ClaimBtn"));
  EXPECT_NEAR(secondsToMenu(game, 9), 8.0, 0.05);
}

TEST(BootSequence, SecondLaunchOpensTheMenuAfterTheWaitAndNeverTheGift) {
  bp::testing::TempDir dir;
  {
    HarnessOptions o;
    o.dataDir = dir.path();
    GameHarness first(o);
    ASSERT_TRUE(first.open("Boot"));
    first.frames(2);
  }
  HarnessOptions o;
  o.dataDir = dir.path();
  GameHarness game(o);
  game.engine().service<bp::Device>()->setOnline(false);
  ASSERT_TRUE(game.open("Boot"));
  game.frames(1);
  EXPECT_EQ(AdManager::instance->SessionCount, 1);
  EXPECT_EQ(game.prefs().getInt("SessionCount"), 2);
  EXPECT_FALSE(WelcomeGiftPage::instance->IsShowing());
  EXPECT_TRUE(game.find("FrameworkCanvas/Loading")->activeSelf())
      << "the overlay shows while it waits";
  EXPECT_NEAR(secondsToMenu(game, 9), 8.0, 0.05);
  game.frames(1);
  EXPECT_FALSE(game.find("FrameworkCanvas/Loading")->activeSelf()) << "hidden on the menu";
}

// Headless, the shipped documents and image arrive one frame after each request, so a second
// launch reaches the menu in the same frame on every machine.
TEST(BootSequence, HeadlessTheShippedImageOpensTheMenuInTheSameFrameEveryRun) {
  int64_t frames[2] = {0, 0};
  for (int64_t& f : frames) {
    GameHarness game;
    game.prefs().setString("IsGotWelcomeGift", "true");
    game.prefs().setInt("sv_ipreftutorial", 1);
    ASSERT_TRUE(game.open("Boot"));
    ASSERT_TRUE(game.advanceUntil([&] { return game.scene().name() == "MenuScene"; }, 1.0));
    f = game.engine().time().frameCount;
  }
  EXPECT_EQ(frames[0], frames[1]);
}

TEST(BootSequence, RacingOpenRequestsLoadTheMenuOnce) {
  GameHarness game;
  game.prefs().setString("IsGotWelcomeGift", "true");
  game.prefs().setInt("sv_ipreftutorial", 1);  // past the tutorial: the menu stays up
  ASSERT_TRUE(game.open("Boot"));
  game.frames(1);
  AdManager::instance->OpenMenuScene(0, true);
  AdManager::instance->OpenMenuScene(0.5f, true);
  game.advance(0.1);
  EXPECT_EQ(game.scene().name(), "MenuScene");
  game.advance(9);
  EXPECT_EQ(AdManager::instance->menuLoadRequests(), 1);
  EXPECT_EQ(game.scene().name(), "MenuScene");
}

}  // namespace
