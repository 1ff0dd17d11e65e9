// Rating, sharing and following on the real boot scene with the shipped configuration (rating
// after levels 3, 8 and 15, sharing after 5, 12 and 20, 500 coins each): the stars pick the
// button, "thank you" only marks the game rated, rating with 4 or 5 opens the store and pays 2 s
// later with the coins-added pop-up and its watch-again video, sharing pays once and its close
// button waits 2.5 s, a follow, like or subscribe pays once per installation, the follow-us
// panel's rotation, a coin request during a playing video, and the back key on the menu.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/store/prefs.h"
#include "game/core/static_variables.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "game/monetisation/menu_ad_page.h"
#include "game/monetisation/web_view_controller.h"
#include "game/retention/exit_pop_up.h"
#include "game/retention/rate_page.h"
#include "game/retention/social_buttons.h"
#include "tests/monetisation/boot_fixture.h"

namespace bp::test {
namespace {

class RateShare : public BootTest {
 protected:
  void SetUp() override {
    BootOptions o;
    o.host = "file:remote";
    ASSERT_TRUE(boot(o));
    ASSERT_TRUE(advanceRealtime([] { return XMLReader::instance->finished(); }, 5.0));
    // The shipped promotion page opens over the menu first: closed, as a player would.
    game->advance(ads().menuAdDelay + 0.5);
    if (MenuAdPage::instance) MenuAdPage::instance->Close();
  }
  int cash() { return game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned); }
  Device& device() { return *game->engine().service<Device>(); }
  /// Completes `level` as the level controller reports it, and waits for the pop-up's delay.
  void complete(int level) {
    ads().RunActions(PageType::LC, level, 0);
    game->advance(ads().PopUpDelayTime + 0.5);
  }
  bool active(const std::string& path) {
    GameObject* o = game->find(path);
    return o && o->activeInHierarchy();
  }
  int filledStars() {
    int n = 0;
    for (int i = 1; i <= 5; ++i)
      n += active("FrameworkCanvas/RatePopUp/Page/PopUp/Stars/Star" + std::to_string(i) + "/Fill");
    return n;
  }
  void tapKey(Key k) {
    game->input().injectKey(k, true);
    game->frames(2);
    game->input().injectKey(k, false);
    game->frames(2);
  }
};

TEST_F(RateShare, RatingIsOfferedAfterTheConfiguredLevelsOnly) {
  complete(4);
  EXPECT_FALSE(RatePage::instance->IsShowing());
  EXPECT_FALSE(SharePage::instance->IsShowing());
  complete(3);
  EXPECT_TRUE(RatePage::instance->IsShowing());
  EXPECT_EQ(game->text("FrameworkCanvas/RatePopUp/Page/PopUp/Desc"),
            "Enjoying Baypark? Rate it and get 500 coins.");
}

TEST_F(RateShare, TheStarsPickedChooseTheButton) {
  struct Case {
    std::vector<int> stars;
    int filled;
    bool rateButton;
  };
  const Case cases[] = {
      {{3}, 3, false}, {{5, 2}, 2, false}, {{1}, 1, false}, {{4}, 4, true}, {{2, 5}, 5, true}};
  for (const Case& c : cases) {
    ads().ShowRatePopUp();
    EXPECT_EQ(filledStars(), 0) << "opens with no star filled";
    for (int s : c.stars)
      ASSERT_TRUE(game->press("Star" + std::to_string(s)));
    EXPECT_EQ(filledStars(), c.filled) << c.stars.back();
    EXPECT_EQ(active("FrameworkCanvas/RatePopUp/Page/PopUp/RateBtn"), c.rateButton);
    EXPECT_EQ(active("FrameworkCanvas/RatePopUp/Page/PopUp/ThankYouBtn"), !c.rateButton);
    RatePage::instance->Close();
  }
  EXPECT_EQ(game->prefs().getString("IsRated", "(none)"), "(none)") << "closing stores nothing";
}

// A keyboard player rates too: the first arrow focuses the first star, Right moves along them,
// Return picks one, Down reaches the store button; the menu under the pop-up takes no key.
TEST_F(RateShare, TheRatingPopUpIsPlayedWithTheKeys) {
  ads().ShowRatePopUp();
  game->advance(0.6);  // dropped in
  tapKey(Key::Right);
  for (int i = 0; i < 4; ++i)
    tapKey(Key::Right);
  tapKey(Key::Return);
  EXPECT_EQ(filledStars(), 5);
  ASSERT_TRUE(active("FrameworkCanvas/RatePopUp/Page/PopUp/RateBtn"));
  tapKey(Key::Down);
  tapKey(Key::Return);
  EXPECT_EQ(game->prefs().getString("IsRated", "(none)"), "true");
  EXPECT_FALSE(active("FrameworkCanvas/RatePopUp/Page"));
  EXPECT_EQ(game->scene().name(), "MenuScene");
  EXPECT_FALSE(active("Canvas/SettingsPage"));
}

TEST_F(RateShare, ThankYouMarksTheGameRatedWithoutTheStoreOrCoins) {
  const int before = cash();
  complete(3);
  ASSERT_TRUE(game->press("Star2"));
  ASSERT_TRUE(game->press("ThankYouBtn"));
  game->advance(3.0);
  EXPECT_EQ(game->prefs().getString("IsRated", ""), "true");
  EXPECT_TRUE(device().openedUrls().empty());
  EXPECT_EQ(cash(), before);
  EXPECT_FALSE(RatePage::instance->IsShowing());
  complete(8);
  EXPECT_FALSE(RatePage::instance->IsShowing()) << "never offered again";
}

TEST_F(RateShare, RatingWithFiveOpensTheStoreAndPaysTwoSecondsLaterWithThePopUp) {
  const int before = cash();
  complete(3);
  ASSERT_TRUE(game->press("Star5"));
  ASSERT_TRUE(game->press("RateBtn"));
  EXPECT_EQ(device().openedUrls(),
            (std::vector<std::string>{
                "https://play.google.com/store/apps/details?id=com.baypark.carparking"}));
  game->advance(1.8);
  EXPECT_EQ(cash(), before) << "not before 2 s";
  game->advance(0.4);
  EXPECT_EQ(cash(), before + 500);
  ASSERT_TRUE(CoinsAddedPopUp::instance->IsShowing());
  EXPECT_EQ(game->text("FrameworkCanvas/CoinsAdded/Page/PopUp/Desc"), "Thank you for Rating!");

  // The pop-up's watch-again video pays its own coins.
  ASSERT_TRUE(game->press("WatchAgainBtn"));
  ASSERT_TRUE(overlay().showingVideo());
  game->advance(overlay().mf_videoSeconds + 0.2);
  overlay().CloseClick();
  game->frames(2);
  EXPECT_EQ(cash(), before + 500 + ads().RewardToWatchAnotherVideo);
}

TEST_F(RateShare, RatingWithNoCoinsConfiguredPaysNothing) {
  ads().RateCoins = 0;
  const int before = cash();
  ads().ShowRatePopUp();
  ASSERT_TRUE(game->press("Star4"));
  ASSERT_TRUE(game->press("RateBtn"));
  game->advance(3.0);
  EXPECT_EQ(cash(), before);
  EXPECT_FALSE(CoinsAddedPopUp::instance->IsShowing());
}

TEST_F(RateShare, SharingPaysOnceAndItsCloseButtonWaitsTwoAndAHalfSeconds) {
  const int before = cash();
  complete(5);
  ASSERT_TRUE(SharePage::instance->IsShowing());
  game->advance(1.0);  // 1.5 s after it opened
  game->press("CloseBtn");
  tapKey(Key::Escape);
  EXPECT_TRUE(SharePage::instance->IsShowing()) << "neither a press nor the back key closes it";
  game->advance(1.5);
  ASSERT_TRUE(game->press("CloseBtn"));
  EXPECT_FALSE(SharePage::instance->IsShowing());

  complete(12);
  ASSERT_TRUE(game->press("ShareBtn"));
  EXPECT_EQ(device().clipboardText(), ads().ShareUrl);
  game->advance(5.0);
  EXPECT_EQ(cash(), before + 500) << "paid once, not by the share and the pop-up both";
  EXPECT_EQ(game->prefs().getString("IsFBShared", ""), "true");
  complete(20);
  EXPECT_FALSE(SharePage::instance->IsShowing()) << "never offered again";
}

TEST_F(RateShare, AFollowLikeOrSubscribePaysOncePerInstallation) {
  ads().FacebookPageUrl = "https://baypark.example/facebook";
  const int before = cash();
  ads().FBLike(300);
  game->advance(3.0);
  CoinsAddedPopUp::instance->Close();
  ads().FBLike(300);  // a handler button elsewhere, after the panel's
  game->advance(3.0);
  EXPECT_EQ(cash(), before + 300);
  EXPECT_EQ(device().openedUrls().size(), 2u) << "opening again still opens the link";
  EXPECT_EQ(game->prefs().getString("FacebookUsed", ""), "true");

  ads().YoutubeChannelUrl = "file:///etc/passwd";
  ads().YoutubeSubscribe(0);
  EXPECT_EQ(device().openedUrls().size(), 2u) << "only http, https and store links open";
}

TEST_F(RateShare, TheFollowUsPanelOffersTheActionsNotDoneInTurn) {
  game->prefs().setString("TwitterUsed", "true");
  const char* buttons[] = {"FacebookBtn", "YoutubeBtn", "TwitterBtn", "InstagramBtn"};
  auto shown = [&] {
    std::string s;
    for (const char* b : buttons)
      if (active(std::string("FrameworkCanvas/FollowUs/Page/PopUp/") + b)) s += b;
    return s;
  };
  ads().ShowSocialBtns();
  EXPECT_EQ(shown(), "FacebookBtn");
  EXPECT_EQ(game->text("FrameworkCanvas/FollowUs/Page/PopUp/FacebookBtn/Coins/Text"), "300");
  ads().HideSocialBtns();
  ads().ShowSocialBtns();
  EXPECT_EQ(shown(), "YoutubeBtn") << "the next visit offers the next one";
  ASSERT_TRUE(game->press("YoutubeBtn"));
  EXPECT_EQ(shown(), "InstagramBtn") << "Twitter is done already";
  ASSERT_TRUE(game->press("InstagramBtn"));
  EXPECT_EQ(shown(), "FacebookBtn");
  ASSERT_TRUE(game->press("FacebookBtn"));
  EXPECT_EQ(shown(), "") << "all four done";
}

TEST_F(RateShare, ACoinVideoAskedForWhileAVideoPlaysIsDropped) {
  int calls = 0;
  bool outcome = false;
  ads().ShowRewardVideoWithCallback([&](bool rewarded) {
    ++calls;
    outcome = rewarded;
  });
  ASSERT_TRUE(overlay().showingVideo());
  const int before = cash();
  ads().ShowRewardVideo(100, RewardType::Coins);
  game->advance(overlay().mf_videoSeconds + 0.2);
  overlay().CloseClick();
  game->frames(2);
  EXPECT_EQ(calls, 1) << "the playing video's caller hears back";
  EXPECT_TRUE(outcome);
  EXPECT_EQ(cash(), before) << "no coins for a video the coin request did not start";
}

TEST_F(RateShare, TheBackKeyOnTheMenuOpensTheExitViewOnlineAndTheGamesPanelOffline) {
  ASSERT_EQ(game->scene().name(), "MenuScene");
  if (GameObject* bonus = game->find("Canvas/DailyBonus"); bonus && bonus->activeSelf())
    ASSERT_TRUE(game->press("Close")) << "the first visit's daily bonus, closed first";
  game->frames(2);
  WebViewController& views = *WebViewController::instance;
  tapKey(Key::Escape);
  ASSERT_TRUE(views.mb_showExitView);
  EXPECT_EQ(views.shownLink(), "https://baypark.example/see-you");
  tapKey(Key::Escape);
  EXPECT_FALSE(views.mb_showExitView) << "the back key closes the view";

  ads().ShowMoreGames();
  tapKey(Key::Escape);
  EXPECT_FALSE(views.showWebView) << "a showing more-games view closes";
  EXPECT_FALSE(views.mb_showExitView);

  device().setOnline(false);
  tapKey(Key::Escape);
  EXPECT_TRUE(ExitPopUp::instance->isNativeExtiOpened);
  EXPECT_TRUE(active("Canvas/QuitPrompt"));
  tapKey(Key::Escape);
  EXPECT_FALSE(ExitPopUp::instance->isNativeExtiOpened);
  EXPECT_FALSE(active("Canvas/QuitPrompt"));

  // Offline with a view showing, the key still goes to the view: it closes, no panel opens.
  ads().ShowMoreGames();
  ASSERT_TRUE(views.showWebView);
  tapKey(Key::Escape);
  EXPECT_FALSE(views.showWebView);
  EXPECT_FALSE(active("Canvas/QuitPrompt"));
}

}  // namespace
}  // namespace bp::test
