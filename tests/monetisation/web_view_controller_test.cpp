// The desktop web-view bridge: share copies the link, the more-games and exit panels, links
// opened only for http, https and market addresses, and a clean quit.
#include <gtest/gtest.h>

#include "engine/platform/device.h"
#include "engine/platform/toasts.h"
#include "game/monetisation/web_view_controller.h"
#include "tests/monetisation/boot_fixture.h"

namespace bp::test {
namespace {

// The scheme is matched without regard to case, and an accepted web link is returned exactly as
// given. Only the details form of a market link has a web counterpart: its id moves to the Play
// store address, while a market search is refused.
TEST(BrowserAddress, OnlyWebAndStoreLinksAreOpened) {
  struct Case {
    const char* link;
    const char* address;  // "" = refused
  };
  // A blank or a quote refuses the whole link; it is not escaped or cut off there. A scheme with
  // no host after it is refused too.
  const Case cases[] = {
      {"https://baypark.example/more", "https://baypark.example/more"},
      {"http://baypark.example/", "http://baypark.example/"},
      {"HTTPS://baypark.example/x", "HTTPS://baypark.example/x"},
      {"market://details?id=com.baypark.truckpark",
       "https://play.google.com/store/apps/details?id=com.baypark.truckpark"},
      {"market://search?q=x", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"https://baypark.example/a b", ""},
      {"https://baypark.example/\";rm", ""},
      {"--help", ""},
      {"", ""},
      {"https://", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(browserAddress(c.link), c.address) << c.link;
}

TEST_F(BootTest, ShareCopiesTheLinkAndSaysSo) {
  ASSERT_TRUE(boot());
  // Set after boot, straight on the scheduler, so the expected text depends on no configuration
  // document.
  ads().ShareUrl = "https://baypark.example/share";
  ads().FacebookShare(0);
  game->frames(1);
  EXPECT_EQ(game->engine().service<Device>()->clipboardText(), "https://baypark.example/share");
  EXPECT_EQ(game->engine().service<Toasts>()->visible(),
            (std::vector<std::string>{"Link copied to the clipboard"}));
}

TEST_F(BootTest, TheMoreGamesPanelOpensItsLinkInTheBrowser) {
  ASSERT_TRUE(boot());
  auto& web = *WebViewController::instance;
  web.LoadDummyMoreGamesView("https://baypark.example/more-games");
  // With MgLink empty, the address on the card can only be the one prepared by
  // LoadDummyMoreGamesView above.
  ads().MgLink = "";
  ads().ShowMoreGames();
  EXPECT_TRUE(web.showWebView);
  EXPECT_EQ(game->text("FrameworkCanvas/WebView/Panel/Card/Link"),
            "https://baypark.example/more-games")
      << "the prepared link";
  // QuitBtn belongs to the exit view, where TheExitViewQuitsCleanly presses it; the more-games
  // view has to keep it hidden.
  EXPECT_FALSE(game->find("FrameworkCanvas/WebView/Panel/Card/QuitBtn")->activeSelf());
  ASSERT_TRUE(game->press("OpenBtn"));
  EXPECT_EQ(game->engine().service<Device>()->openedUrls(),
            (std::vector<std::string>{"https://baypark.example/more-games"}));
  // Opening the link leaves the panel up, so closing it is a separate press. The flag and the
  // panel object are both checked because they must change together.
  ASSERT_TRUE(game->press("CloseBtn"));
  EXPECT_FALSE(web.showWebView);
  EXPECT_FALSE(game->find("FrameworkCanvas/WebView/Panel")->activeSelf());
}

// Goes through OpenLink itself, one level above the browserAddress table: a refused link must not
// reach the device, and it must leave a line in the log.
TEST_F(BootTest, ALinkOfAnotherKindIsRefused) {
  ASSERT_TRUE(boot());
  WebViewController::instance->OpenLink("file:///etc/passwd");
  EXPECT_TRUE(game->engine().service<Device>()->openedUrls().empty());
  EXPECT_TRUE(game->logged("only http, https and market links are opened"));
}

TEST_F(BootTest, TheExitViewQuitsCleanly) {
  ASSERT_TRUE(boot());
  ads().ExitLink = "https://baypark.example/see-you";
  ads().ShowExitView();
  EXPECT_TRUE(WebViewController::instance->mb_showExitView);
  // Counted once the exit view is already open, so the comparison covers only what pressing
  // QuitBtn adds to the preferences.
  const auto before = game->prefs().entries().size();
  ASSERT_TRUE(game->press("QuitBtn"));
  // Quitting only raises a request on the engine, so the test goes on and can still read the
  // preferences afterwards.
  EXPECT_TRUE(game->engine().quitRequested());
  EXPECT_EQ(game->prefs().entries().size(), before) << "quitting writes nothing new";
}

}  // namespace
}  // namespace bp::test
