// Every button of the menu pressed where a player sees it (a tap at its place on the 1280×720
// screen, not by name), on the menu the boot scene opens, each reaching its screen or effect.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/platform/device.h"
#include "engine/platform/toasts.h"
#include "game/monetisation/desktop_game_services.h"
#include "game/monetisation/menu_ad_page.h"
#include "game/monetisation/web_view_controller.h"
#include "tests/frontend/menu_fixture.h"

namespace bp::test {
namespace {

class MenuButtonsByPosition : public MenuTest {
 public:
  /// A returning player's run up to the menu, through the boot scene.
  void bootToMenu() {
    newRun(/*ads=*/false);
    returningPlayer();
    prefs().setString("IsGotWelcomeGift", "true");
    ASSERT_TRUE(game->open("Boot"));
    ASSERT_TRUE(game->advanceUntil([&] { return scene().name() == "MenuScene"; }, 9.0));
    game->advance(4.0);  // the title and the buttons are in place
    // What a first menu visit shows over the menu, put away as a player would: the game
    // services' sign-in card and the promotion page.
    if (DesktopGameServices::instance) DesktopGameServices::instance->DeclineSignIn();
    if (MenuAdPage::instance) MenuAdPage::instance->Close();
    game->frames(2);
  }
  static bool asksToSignIn() {
    return DesktopGameServices::instance && DesktopGameServices::instance->SignInPromptShowing();
  }
  bool toasted(const std::string& part) {
    for (const std::string& t : engine().service<Toasts>()->history())
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MenuButtonsByPosition, EachButtonReachesItsScreenOrEffect) {
  struct Case {
    const char* button;
    Vec2 at;  // pixels of the 1280×720 screen, bottom-left origin
    std::function<bool(MenuButtonsByPosition&)> reached;
  };
  const Case cases[] = {
      {"Play",
       {640, 112},
       [](MenuButtonsByPosition& t) {
         return t.scene().name() == "LoadScene" && t.sv().sv_sLoadScene == "CarSelection";
       }},
      {"Showroom",
       {396, 112},
       [](MenuButtonsByPosition& t) {
         return t.scene().name() == "LoadScene" && t.sv().sv_sLoadScene == "CarShowroom";
       }},
      {"Settings",
       {252, 112},
       [](MenuButtonsByPosition& t) { return t.shown("Canvas/SettingsPage"); }},
      // Signed out, the achievements and the leaderboard ask to sign in first.
      {"Awards", {884, 112}, [](MenuButtonsByPosition&) { return asksToSignIn(); }},
      {"Ranks", {1028, 112}, [](MenuButtonsByPosition&) { return asksToSignIn(); }},
      {"Sound",
       {92, 650},
       [](MenuButtonsByPosition& t) {
         return t.sv().sv_bsound && t.audio().masterVolume() == 0.0f;
       }},
      {"Rate",
       {204, 650},
       [](MenuButtonsByPosition& t) {
         const auto& opened = t.engine().service<Device>()->openedUrls();
         return !opened.empty() && opened.back().find("baypark") != std::string::npos;
       }},
      {"More games",
       {316, 650},
       [](MenuButtonsByPosition&) {
         return WebViewController::instance && WebViewController::instance->showWebView;
       }},
      {"Bonus", {1188, 650}, [](MenuButtonsByPosition& t) { return t.shown("Canvas/DailyBonus"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    bootToMenu();
    ASSERT_FALSE(c.reached(*this)) << "already there before the tap";
    ASSERT_TRUE(game->tap(c.at.x, c.at.y)) << "nothing to press there";
    game->advance(0.3);
    EXPECT_TRUE(c.reached(*this));
  }
}

}  // namespace
}  // namespace bp::test
