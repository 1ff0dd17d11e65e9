// The showroom in the shipped game: the menu's showroom button opens it through the loading
// screen with the boot scene's advert scheduler in place, by a finger, the keys or a gamepad;
// there the next car, a watched video for it (its count goes down) and back to the menu work the
// same three ways.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/core/static_variables.h"
#include "game/garage/camera_handler.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/ad_overlay.h"
#include "game/monetisation/desktop_game_services.h"
#include "game/monetisation/menu_ad_page.h"
#include "tests/common/game_harness.h"

namespace bp::test {
namespace {

class ShowroomReach : public ::testing::Test {
 public:
  void boot() {
    game = std::make_unique<testing::GameHarness>();
    game->prefs().setString("IsGotWelcomeGift", "true");
    game->prefs().setInt("sv_ipreftutorial", 1);
    game->prefs().setString("DesktopAdNetworks", "all=ready@0.5");
    ASSERT_TRUE(game->open("Boot"));
    ASSERT_TRUE(game->advanceUntil([&] { return game->scene().name() == "MenuScene"; }, 9.0));
    game->frames(2);  // the first menu visit asks to sign in: not now
    if (DesktopGameServices::instance) DesktopGameServices::instance->DeclineSignIn();
    game->advance(1.5);  // and shows the promotion page: closed
    if (MenuAdPage::instance) MenuAdPage::instance->Close();
    game->advance(1.5);
  }
  bool shown(const char* path) {
    GameObject* o = game->find(path);
    return o && o->activeInHierarchy();
  }
  void key(Key k) {
    game->input().injectKey(k, true);
    game->frames(2);
    game->input().injectKey(k, false);
    game->frames(2);
  }
  void pad(PadButton b) {
    game->input().injectPadButton(b, true);
    game->frames(2);
    game->input().injectPadButton(b, false);
    game->frames(2);
  }
  void stick(float x) {
    game->input().injectAxis("Horizontal", x);
    game->frames(3);
    game->input().injectAxis("Horizontal", 0.0f);
    game->frames(3);
  }
  std::unique_ptr<testing::GameHarness> game;
};

struct Way {
  const char* name;
  /// Claims the daily bonus card of the menu.
  std::function<void(ShowroomReach&)> claim;
  /// From the menu page to its showroom button, pressed.
  std::function<void(ShowroomReach&)> openShowroom;
  std::function<void(ShowroomReach&)> nextCar;
  std::function<void(ShowroomReach&)> watchVideo;
  std::function<void(ShowroomReach&)> back;
};

TEST_F(ShowroomReach, TheMenuOpensTheShowroomWhereVideosUnlockCarsByEveryInput) {
  const Way ways[] = {
      {"a finger", [](ShowroomReach& t) { EXPECT_TRUE(t.game->press("Claim")); },
       [](ShowroomReach& t) { EXPECT_TRUE(t.game->press("Upgrade")); },
       [](ShowroomReach& t) { EXPECT_TRUE(t.game->press("NextCar")); },
       [](ShowroomReach& t) { EXPECT_TRUE(t.game->press("watchvideotounlock1")); },
       [](ShowroomReach& t) { EXPECT_TRUE(t.game->press("Back")); }},
      {"the keys", [](ShowroomReach& t) { t.key(Key::Return); },
       [](ShowroomReach& t) {
         t.key(Key::Down);  // the first key focuses Play
         t.key(Key::Left);
         t.key(Key::Return);
       },
       [](ShowroomReach& t) { t.key(Key::Right); }, [](ShowroomReach& t) { t.key(Key::V); },
       [](ShowroomReach& t) { t.key(Key::Escape); }},
      {"a gamepad", [](ShowroomReach& t) { t.pad(PadButton::A); },
       [](ShowroomReach& t) {
         t.pad(PadButton::DPadDown);
         t.pad(PadButton::DPadLeft);
         t.pad(PadButton::A);
       },
       [](ShowroomReach& t) { t.stick(1.0f); }, [](ShowroomReach& t) { t.pad(PadButton::Y); },
       [](ShowroomReach& t) { t.pad(PadButton::B); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    boot();
    if (shown("Canvas/DailyBonus/Card")) {
      way.claim(*this);
      ASSERT_TRUE(game->advanceUntil([&] { return !shown("Canvas/DailyBonus/Card"); }, 3.0));
      game->advance(1.0);
    }
    way.openShowroom(*this);
    ASSERT_TRUE(game->advanceUntil([&] { return game->scene().name() == "CarShowroom"; }, 6.0));
    game->advance(2.0);
    ASSERT_NE(AdManager::instance.get(), nullptr) << "the boot scene's scheduler is in place";
    ASSERT_NE(CameraHandler::staticscript.get(), nullptr);

    way.nextCar(*this);
    game->advance(1.0);
    EXPECT_EQ(CameraHandler::staticscript->CarSelected(), 1);
    ASSERT_TRUE(shown("Canvas/CarCard/WatchVideo/watchvideotounlock1"));
    const int videos = game->prefs().getInt(StaticVariables::sv_videoCount);
    ASSERT_GT(videos, 0);
    way.watchVideo(*this);
    game->frames(3);
    ASSERT_TRUE(AdOverlay::instance && AdOverlay::instance->showingVideo()) << "a video plays";
    ASSERT_TRUE(game->advanceUntil([&] { return AdOverlay::instance->closeAllowed(); }, 30.0));
    AdOverlay::instance->CloseClick();
    game->frames(3);
    EXPECT_EQ(game->prefs().getInt(StaticVariables::sv_videoCount), videos - 1)
        << "the watched video counts for the car on show";

    way.back(*this);
    EXPECT_TRUE(game->advanceUntil([&] { return game->scene().name() == "MenuScene"; }, 6.0));
  }
}

}  // namespace
}  // namespace bp::test
