// Reward delivery: coins credited at once, the coins-added pop-up's headings, amount line and
// late close button, the watch-again flow, delayed coins across a scene change, and the
// welcome-gift kind that shows nothing.
#include <gtest/gtest.h>

#include "engine/platform/toasts.h"
#include "engine/tween/tween.h"
#include "game/core/static_variables.h"
#include "game/monetisation/callbacks_controller.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "tests/monetisation/boot_fixture.h"

namespace bp::test {
namespace {

// Reads the balance from the saved preferences, so the tests compare what was stored rather than
// what the pop-up displays.
int cash(testing::GameHarness& g) {
  return g.prefs().getInt(StaticVariables::sv_iprefMoneyEarned);
}

TEST_F(BootTest, GrantsShowTheirHeadingAndAmount) {
  ASSERT_TRUE(boot());
  struct Case {
    RewardDescType desc;
    RewardType type;
    bool popUp;
    const char* heading;
  };
  // The last row pairs the WatchVideo description of the first row with another type and expects
  // no pop-up, so the description alone cannot decide whether one opens. Rows without a pop-up
  // carry a null heading, which the loop never reads.
  const Case cases[] = {
      {RewardDescType::WatchVideo, RewardType::Coins, true, "Thank you for Watching!"},
      {RewardDescType::Sharing, RewardType::Coins, true, "Thank you for Sharing!"},
      {RewardDescType::Rating, RewardType::Coins, true, "Thank you for Rating!"},
      {RewardDescType::Notification, RewardType::Coins, true, ""},
      {RewardDescType::WelcomeGift, RewardType::WelcomeGift, false, nullptr},
      {RewardDescType::WatchVideo, RewardType::WatchVideoAgain, false, nullptr},
  };
  auto& popUp = *CoinsAddedPopUp::instance;
  // A running total that starts from whatever balance boot left behind. Each row adds 50,
  // including the rows that show nothing, so the sixth row expects 300 more than the start.
  int expected = cash(*game);
  for (const Case& c : cases) {
    // A pop-up left open by the previous row would make IsShowing() true for a row that expects
    // none.
    popUp.Close();
    CallbacksController::instance->AddCoins(50, c.desc, c.type);
    expected += 50;
    EXPECT_EQ(cash(*game), expected) << "credited before anything else";
    EXPECT_EQ(popUp.IsShowing(), c.popUp) << enumName(c.desc) << " " << enumName(c.type);
    if (!c.popUp) continue;
    EXPECT_EQ(game->text("FrameworkCanvas/CoinsAdded/Page/PopUp/Desc"), c.heading);
    EXPECT_EQ(game->text("FrameworkCanvas/CoinsAdded/Page/PopUp/RewardDesc"),
              "Your reward 50 Coins");
  }
}

TEST_F(BootTest, ThePopUpsCloseButtonGrowsInAfterTwoAndAHalfSeconds) {
  ASSERT_TRUE(boot());
  CallbacksController::instance->AddCoins(50, RewardDescType::WatchVideo, RewardType::Coins);
  GameObject& close = *game->find("FrameworkCanvas/CoinsAdded/Page/PopUp/CloseBtn");
  // The two advances add up to 3.1 s, so the checks fall on either side of the 2.5 s mark, with
  // 0.6 s for the button to grow past half size.
  game->advance(2.4);
  EXPECT_LT(close.transform().localScale().x, 0.01f) << "not visible in the first 2.5 s";
  game->advance(0.7);
  EXPECT_GT(close.transform().localScale().x, 0.5f);
  ASSERT_TRUE(game->press("CloseBtn"));
  EXPECT_FALSE(CoinsAddedPopUp::instance->IsShowing());
}

TEST_F(BootTest, WatchingAgainAddsCoinsToastsTwiceAndCloses) {
  ASSERT_TRUE(boot());
  game->advance(1.0);
  CallbacksController::instance->AddCoins(50, RewardDescType::WatchVideo, RewardType::Coins);
  // Read after the first 50 coins are credited, so the difference checked below is the second
  // reward alone.
  const int before = cash(*game);
  ASSERT_TRUE(game->press("WatchAgainBtn"));
  ASSERT_TRUE(overlay().showingVideo());
  // Running 0.2 s past the video's length means the overlay is closed after a finished video, not
  // a skipped one.
  game->advance(overlay().mf_videoSeconds + 0.2);
  overlay().CloseClick();
  game->frames(2);
  EXPECT_EQ(cash(*game), before + ads().RewardToWatchAnotherVideo);
  EXPECT_FALSE(CoinsAddedPopUp::instance->IsShowing()) << "closed, not reopened";
  // Comparing the whole history fixes the number of toasts and their order. The two texts differ
  // only in the capital C, and the amount is written out here while the balance check reads
  // RewardToWatchAnotherVideo.
  EXPECT_EQ(
      game->engine().service<Toasts>()->history(),
      (std::vector<std::string>{"200 coins added successfully", "200 Coins added successfully"}));
}

TEST_F(BootTest, ASkippedVideoFromThePopUpGrantsNothing) {
  ASSERT_TRUE(boot());
  game->advance(1.0);
  CallbacksController::instance->AddCoins(50, RewardDescType::WatchVideo, RewardType::Coins);
  // Taken after the pop-up's own 50 coins, which stay credited whatever happens to the second
  // video.
  const int before = cash(*game);
  ASSERT_TRUE(game->press("WatchAgainBtn"));
  game->advance(2.0);
  ASSERT_TRUE(game->press("SkipBtn"));
  game->frames(2);
  EXPECT_EQ(cash(*game), before);
  EXPECT_TRUE(CoinsAddedPopUp::instance->IsShowing()) << "the pop-up stays open";
}

TEST_F(BootTest, DelayedCoinsArriveAfterASceneChange) {
  ASSERT_TRUE(boot());
  const int before = cash(*game);
  ads().AddCoinsWithDelay(2, ads().RateCoins, RewardDescType::Rating);
  // The scene changes while the two-second delay is still running, so the pending grant has to
  // outlive the scene it was started in. The checks then come at 1.9 s and 2.1 s.
  ASSERT_TRUE(game->open("LoadScene"));
  game->advance(1.9);
  EXPECT_EQ(cash(*game), before);
  game->advance(0.2);
  EXPECT_EQ(cash(*game), before + ads().RateCoins);
  EXPECT_EQ(game->text("FrameworkCanvas/CoinsAdded/Page/PopUp/Desc"), "Thank you for Rating!");
}

TEST_F(BootTest, AVideoWithoutACallbackPaysItsCoins) {
  ASSERT_TRUE(boot());
  game->advance(1.0);
  const int before = cash(*game);
  // No callback is passed, so the coins and the pop-up must come from the default delivery. The
  // amount of 75 differs from the 50 used in the other tests.
  ads().ShowRewardVideo(75, RewardType::Coins);
  game->advance(overlay().mf_videoSeconds + 0.2);
  overlay().CloseClick();
  game->frames(2);
  EXPECT_EQ(cash(*game), before + 75);
  EXPECT_EQ(game->text("FrameworkCanvas/CoinsAdded/Page/PopUp/Desc"), "Thank you for Watching!");
}

}  // namespace
}  // namespace bp::test
