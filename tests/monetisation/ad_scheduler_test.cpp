// The advert scheduler with the adapter and the desktop networks of the boot scene: page
// reports, the ad gap, both rotation cursors and the rewarded-video contract.
#include <gtest/gtest.h>

#include <random>

#include "engine/platform/device.h"
#include "engine/platform/toasts.h"
#include "tests/monetisation/boot_fixture.h"

namespace bp::test {
namespace {

// With the starting values the first level completion shows an interstitial, a failure within
// the ad gap does not, and the level selection screen never shows one.
TEST_F(BootTest, FirstCompletionShowsAnInterstitialAndTheGapHoldsTheNext) {
  ASSERT_TRUE(boot());
  ads().RunActions(PageType::InGame, 1, 0);  // loads the interstitial for the level's end
  game->advance(1.0);
  // Shows that an advert is ready before the timing checks, so a quiet overlay further on cannot
  // be put down to a missing load.
  ASSERT_TRUE(adapter().network(AdController::kIronSource)->isReady(AdFormat::Interstitial));

  ads().RunActions(PageType::LC, 1, 0);
  // Stops 0.1 s short of the delay; the 0.2 s that follow end 0.1 s past it, so the two checks
  // bracket the moment the advert opens.
  game->advance(ads().LcAdDelay - 0.1);
  EXPECT_FALSE(overlay().busy()) << "the interstitial waits for its delay";
  game->advance(0.2);
  ASSERT_TRUE(overlay().busy());
  EXPECT_FALSE(overlay().closeAllowed()) << "no close button at first";
  game->advance(overlay().mf_closeDelay + 0.1);
  ASSERT_TRUE(game->press("CloseBtn"));
  EXPECT_FALSE(overlay().busy());

  ads().RunActions(PageType::InGame, 2, 0);
  game->advance(2.0);
  ads().RunActions(PageType::LF, 2, 0);
  game->advance(ads().LfAdDelay + 0.5);
  EXPECT_FALSE(overlay().busy()) << "a failure inside the 90 s gap shows nothing";
  // The log line ties the quiet overlay to the gap, which the overlay check alone could not do.
  EXPECT_TRUE(game->logged("Wait for addelay or Ads Not Activated"));

  ads().RunActions(PageType::LvlSelection, 2, 0);
  // Waiting 100 s outlasts the 90 s gap, so the gap cannot be what keeps the overlay closed here.
  game->advance(100.0);
  EXPECT_FALSE(overlay().busy()) << "switch 1 is off: no advert on the level selection";
}

TEST_F(BootTest, CursorsSkipZerosAtMostThreeSteps) {
  ASSERT_TRUE(boot());
  struct Case {
    std::vector<int> rotation;
    int first;      // cursor after SetInitialAdIndex
    int afterShow;  // cursor after one ShowAd
  };
  // With {2, 0, 0, 0} a show leaves 0, passes the zeros at 1 and 2 and stops at 3 after three
  // steps, although that entry is zero too. With {0, 2} it wraps from 1 to 0, finds a zero and
  // returns to 1. With {0, 0, 0, 1} the initial search gives up at 2, one short of the only
  // network.
  const Case cases[] = {
      {{1, 2, 3}, 0, 1},    {{2, 0, 0, 0}, 0, 3}, {{0, 2}, 1, 1},
      {{0, 0, 0, 1}, 2, 3}, {{3, 0, 1}, 0, 2},    {{0}, 0, 0},
  };
  for (const Case& c : cases) {
    ads().RotationAdsList = c.rotation;
    ads().SetInitialAdIndex();
    EXPECT_EQ(ads().AdIndexAtRAdsList, c.first) << ::testing::PrintToString(c.rotation);
    // Puts the last advert far further back than the 90 s gap, so the attempt of the previous case
    // cannot hold this one back.
    ads().LastAdShownTime = -1000.0f;
    ads().ShowAd();
    EXPECT_EQ(ads().AdIndexAtRAdsList, c.afterShow) << ::testing::PrintToString(c.rotation);
    EXPECT_FLOAT_EQ(ads().LastAdShownTime, ads().now()) << "the gap counts from the attempt";
    game->advance(0.1);
    // Clears whatever advert this case opened, so that the next case starts with a free overlay.
    if (overlay().busy()) overlay().Abandon();
  }
}

TEST_F(BootTest, TwoVideoRequestsUseTwoNetworksEvenWhenTheFirstShowedNothing) {
  ASSERT_TRUE(boot({.networks = "all=none@0.2"}));
  game->advance(1.0);
  auto& toasts = *game->engine().service<Toasts>();
  int calls = 0;
  ads().ShowRewardVideoWithCallback([&](bool) { ++calls; });
  // The cursor moves on with each request even though no video was shown: it is 1 after the first
  // request and 2 after the second.
  EXPECT_EQ(ads().AdIndexAtVideoRAdsList, 1);
  ads().ShowRewardVideoWithCallback([&](bool) { ++calls; });
  EXPECT_EQ(ads().AdIndexAtVideoRAdsList, 2);
  game->frames(1);
  EXPECT_EQ(toasts.history(), (std::vector<std::string>{"Video not ready to display",
                                                        "--------- Video not ready to display"}))
      << "ironSource first, then AdMob first";
  // Leaves time for a late callback, so the zero below means that none came and not that the test
  // looked too early.
  game->advance(30);
  EXPECT_EQ(calls, 0) << "no network had a video: no outcome at all";
}

TEST_F(BootTest, AnEmptyVideoRotationGivesNoToastAndNoCallback) {
  ASSERT_TRUE(boot());
  ads().RotationVideoAdsList.clear();
  // Run after the list is changed, so that the cursor is worked out for the empty list and not
  // left over from the old one.
  ads().SetInitialAdIndex();
  bool called = false;
  ads().ShowRewardVideoWithCallback([&](bool) { called = true; });
  game->advance(20);
  EXPECT_FALSE(called);
  EXPECT_FALSE(overlay().busy());
  EXPECT_TRUE(game->engine().service<Toasts>()->history().empty());
}

// With no advert to be had, ironSource's video and the enabled third network load again after a
// back-off (misses at 1, 7, 18 and 39 s of a minute), neither giving up after one miss nor
// asking once a second.
TEST_F(BootTest, NetworksWithoutAdvertsTryAgainAfterABackOff) {
  ASSERT_TRUE(boot({.networks = "all=none@1"}));
  adapter().IsEnableThirdNetworkReward = true;
  const double enabledAt = game->engine().time().unscaledTime;
  game->advance(60.0 - enabledAt);
  // ironSource loads its video from the start: misses at 1, 7, 18 and 39 s.
  EXPECT_EQ(game->log().count("---------- ironSource rewarded video failed to load"), 4)
      << "ironSource keeps trying after a miss";
  const int third = game->log().count("---------- third network rewarded video failed to load");
  EXPECT_GE(third, 2) << "the third network keeps trying (enabled at " << enabledAt << " s)";
  EXPECT_LE(third, 4) << "but not once a second";
}

// The adapter's fall-backs: which network's video plays for each rotation entry.
TEST_F(BootTest, VideosFallBackAlongTheAdaptersOrder) {
  struct Case {
    const char* networks;
    int code;             // rotation entry dispatched
    bool third;           // third network enabled
    const char* network;  // network on screen, or "" for none
  };
  const Case cases[] = {
      {"all=ready@0", 1, true, "ironSource"},
      {"all=ready@0,ironsource=none", 1, false, "AdMob"},
      {"all=none,third=ready@0", 1, false, ""},
      {"all=none,third=ready@0", 1, true, "third network"},
      {"all=ready@0,admob=none", 2, true, "ironSource"},
      {"all=ready@0,third=fail", 3, true, "ironSource"},
      {"all=ready@0,third=fail,ironsource=none", 3, true, "AdMob"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(boot({.networks = c.networks}));
    ads().RotationVideoAdsList = {c.code};
    ads().SetInitialAdIndex();
    adapter().IsEnableThirdNetworkReward = c.third;
    ads().RequestRewardVideo();
    adapter().IsEnableThirdNetworkReward = c.third;
    game->advance(0.5);
    ads().ShowRewardVideoWithCallback([](bool) {});
    game->frames(2);
    const std::string shown = overlay().busy() ? game->text("AdCanvas/Screen/Network") : "";
    // "Rewarded video - <network>"
    EXPECT_EQ(shown.empty() ? "" : shown.substr(shown.find(" - ") + 3), std::string(c.network))
        << c.networks << " code " << c.code;
  }
}

// Over many random request / show / skip / close sequences, coin requests coming at any moment
// among them, each callback runs at most once, exactly when its request put a video on screen,
// with true only for a video watched to its end; coins are paid only for a watched video that
// a coin request started.
TEST_F(BootTest, RewardedCallbacksRunOnceWithTheRightOutcome) {
  ASSERT_TRUE(boot({.networks = "all=0.6@0.7"}));
  std::mt19937 rng(7);
  struct Request {
    int calls = 0;
    bool outcome = false;
    bool opened = false;
    bool expectReward = false;
  };
  std::vector<std::unique_ptr<Request>> requests;
  Request* onScreen = nullptr;
  bool coinVideoOnScreen = false;
  const int cashBefore = game->prefs().getInt("sv_iprefMoneyEarned");
  int coinsExpected = 0;
  for (int step = 0; step < 400; ++step) {
    switch (rng() % 6) {
      case 0:
      case 1: {
        const bool busyBefore = overlay().busy();
        auto r = std::make_unique<Request>();
        Request* raw = r.get();
        ads().ShowRewardVideoWithCallback([raw](bool rewarded) {
          ++raw->calls;
          raw->outcome = rewarded;
        });
        if (!busyBefore && overlay().busy()) {
          raw->opened = true;
          onScreen = raw;
        }
        requests.push_back(std::move(r));
        break;
      }
      case 2:
        if (overlay().busy() && !overlay().closeAllowed()) {
          overlay().SkipClick();
          if (onScreen) onScreen->expectReward = false;
          onScreen = nullptr;
          coinVideoOnScreen = false;
        }
        break;
      case 3:
        if (overlay().busy()) {
          game->advance(overlay().mf_videoSeconds + 0.1);
          overlay().CloseClick();
          if (onScreen) onScreen->expectReward = true;
          if (coinVideoOnScreen) coinsExpected += 50;
          onScreen = nullptr;
          coinVideoOnScreen = false;
        }
        break;
      case 4: {
        const bool busyBefore = overlay().busy();
        ads().ShowRewardVideo(50, RewardType::Coins);
        if (!busyBefore && overlay().busy()) coinVideoOnScreen = true;
        break;
      }
      default:
        game->advance(0.1 + (rng() % 20) * 0.1);
        break;
    }
    game->frames(2);
  }
  if (overlay().busy()) overlay().SkipClick();
  game->frames(2);
  int opened = 0;
  for (const auto& r : requests) {
    if (r->opened) {
      ++opened;
      ASSERT_EQ(r->calls, 1);
      EXPECT_EQ(r->outcome, r->expectReward);
    } else {
      EXPECT_EQ(r->calls, 0) << "a request that showed nothing is never answered";
    }
  }
  EXPECT_GT(opened, 20) << "the sequences should play a good number of videos";
  EXPECT_GT(coinsExpected, 0) << "and some coin videos to their end";
  EXPECT_EQ(game->prefs().getInt("sv_iprefMoneyEarned"), cashBefore + coinsExpected);
}

// A paused game still plays a rewarded video to its end: the overlay runs on real time.
TEST_F(BootTest, APausedGameCanWatchAVideo) {
  ASSERT_TRUE(boot());
  game->advance(1.0);
  bool rewarded = false;
  ads().ShowRewardVideoWithCallback([&](bool r) { rewarded = r; });
  ASSERT_TRUE(overlay().showingVideo());
  game->engine().time().timeScale = 0.0f;
  game->advance(overlay().mf_videoSeconds + 0.5);
  ASSERT_TRUE(overlay().closeAllowed());
  ASSERT_TRUE(game->press("CloseBtn"));
  game->frames(2);
  EXPECT_TRUE(rewarded);
}

// Level 3 is in both lists, so it shows which offer wins: rating first, and sharing once "IsRated"
// is "true". Level 4 is in neither list. Level 5 is in the sharing list, so only the lost
// connection can refuse it.
TEST_F(BootTest, RatingIsOfferedBeforeSharing) {
  ASSERT_TRUE(boot());
  ads().RatingPopInLevels = {3, 8};
  ads().SharingPopInLevels = {3, 5};
  EXPECT_TRUE(ads().CheckAndDisplayPopUp(3));
  // The offer is a delayed call, so the test looks at which call is pending and not at an open
  // pop-up.
  EXPECT_TRUE(ads().isInvoking(&AdManager::ShowRatePopUp));
  EXPECT_FALSE(ads().isInvoking(&AdManager::ShowSharePopUp));
  game->prefs().setString("IsRated", "true");
  EXPECT_TRUE(ads().CheckAndDisplayPopUp(3));
  EXPECT_TRUE(ads().isInvoking(&AdManager::ShowSharePopUp));
  EXPECT_FALSE(ads().CheckAndDisplayPopUp(4));
  game->engine().service<Device>()->setOnline(false);
  EXPECT_FALSE(ads().CheckAndDisplayPopUp(5)) << "no connection, no offer";
}

}  // namespace
}  // namespace bp::test
