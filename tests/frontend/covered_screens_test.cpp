// No screen takes keys or pad buttons while an advert or a pop-up covers it: every screen of the
// game under each of the keep-alive covers (an interstitial, a rewarded video, the coins-added
// pop-up), with every key a player might try, stays as it was, and the cover stays up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/focus_navigator.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/garage/car_selection_handler.h"
#include "game/hud/ui_handler.h"
#include "game/levels/level_selection_manager.h"
#include "game/monetisation/ad_overlay.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "tests/common/game_harness.h"

namespace bp::test {
namespace {

class CoveredScreens : public ::testing::Test {
 public:
  void SetUp() override {
    game = std::make_unique<testing::GameHarness>();
    game->prefs().setString("IsGotWelcomeGift", "true");
    game->prefs().setInt("sv_ipreftutorial", 1);
    game->prefs().setInt(StaticVariables::sv_iprefLevels, 3);
    game->prefs().setInt(StaticVariables::sv_iprefMoneyEarned, 100000);
    game->prefs().setString("DesktopAdNetworks", "all=none");
    ASSERT_TRUE(game->open("Boot"));
    ASSERT_TRUE(game->advanceUntil([&] { return game->scene().name() == "MenuScene"; }, 9.0));
  }
  /// Opens `scene` through the loading screen and waits until it has settled.
  void reach(const std::string& scene, double settle) {
    game->state().sv_sLoadScene = scene;
    ASSERT_TRUE(game->open("LoadScene"));
    ASSERT_TRUE(game->advanceUntil([&] { return game->scene().name() == scene; }, 10.0)) << scene;
    game->advance(settle);
  }
  /// Every key and pad button a player would try, one after another (a confirm only once: a
  /// second one may rightly press the advert's own skip button).
  void tryEveryKey() {
    Input& in = game->input();
    auto tapKey = [&](Key k) {
      in.injectKey(k, true);
      game->frames(2);
      in.injectKey(k, false);
      game->frames(2);
    };
    auto tapPad = [&](PadButton b) {
      in.injectPadButton(b, true);
      game->frames(2);
      in.injectPadButton(b, false);
      game->frames(2);
    };
    tapKey(Key::Return);
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::P, Key::R, Key::Num1})
      tapKey(k);
    for (PadButton b : {PadButton::Start, PadButton::DPadLeft, PadButton::DPadRight})
      tapPad(b);
    for (float x : {1.0f, -1.0f, 0.0f}) {
      in.injectAxis("Horizontal", x);
      game->frames(3);
    }
    in.injectKey(Key::Up, true);  // held: the car must not drive off under the cover
    game->advance(1.0);
    in.injectKey(Key::Up, false);
    game->frames(2);
    // Last: the back key may close the cover itself (the pop-up's close button takes it).
    ASSERT_TRUE(coverUp()) << "only the cover's own buttons close it";
    tapKey(Key::Escape);
    if (coverUp()) tapPad(PadButton::B);
  }
  std::function<bool()> coverUp;
  std::unique_ptr<testing::GameHarness> game;
};

struct Cover {
  const char* name;
  std::function<void()> show;
  std::function<bool()> up;
};

struct Screen {
  const char* name;
  std::function<void(CoveredScreens&)> open;
  /// What a key that got through would change, as a text to compare.
  std::function<std::string(CoveredScreens&)> look;
};

std::string active(CoveredScreens& t, const char* path) {
  GameObject* o = t.game->find(path);
  return std::string(path) + (o && o->activeInHierarchy() ? " shown" : " hidden");
}

TEST_F(CoveredScreens, NoScreenTakesKeysUnderAnAdvertOrAPopUp) {
  const Cover covers[] = {
      {"interstitial", [] { AdOverlay::instance->ShowInterstitial("test", {}); },
       [] { return AdOverlay::instance->busy(); }},
      {"rewarded video", [] { AdOverlay::instance->ShowRewardedVideo("test", [](bool) {}); },
       [] { return AdOverlay::instance->busy(); }},
      {"coins pop-up", [] { CoinsAddedPopUp::instance->Open(50, RewardDescType::WatchVideo); },
       [] { return CoinsAddedPopUp::instance->IsShowing(); }},
  };
  const Screen screens[] = {
      {"menu", [](CoveredScreens& t) { t.game->advance(4.0); },
       [](CoveredScreens& t) {
         return t.game->scene().name() + ", " + active(t, "Canvas/MenuPage") + ", " +
                active(t, "Canvas/SettingsPage") + ", " + active(t, "Canvas/QuitPrompt");
       }},
      {"garage", [](CoveredScreens& t) { t.reach("CarSelection", 2.0); },
       [](CoveredScreens& t) {
         if (t.game->scene().name() != "CarSelection") return t.game->scene().name();
         return t.game->scene().name() + ", car " +
                std::to_string(CarSelectionHandler::Instance->carIndex()) + ", cash " +
                std::to_string(t.game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned));
       }},
      {"carousel", [](CoveredScreens& t) { t.reach("LevelSelection", 2.0); },
       [](CoveredScreens& t) {
         if (!LevelSelectionManager::staticscript) return t.game->scene().name();
         return t.game->scene().name() + ", page " +
                std::to_string(LevelSelectionManager::staticscript->CurrentPage());
       }},
      {"level",
       [](CoveredScreens& t) {
         t.game->state().sv_ilevelSelected = 1;
         t.reach("Game_Theme_1", 4.0);
       },
       [](CoveredScreens& t) {
         if (!GameManager::staticscript) return t.game->scene().name();
         const Vec3 at = GameManager::staticscript->currentCar()->transform().position();
         return t.game->scene().name() + ", " + active(t, "HUD/Canvas/Pause") + ", state " +
                std::to_string(static_cast<int>(t.game->state().enum_GameState)) + ", car at " +
                std::to_string(static_cast<int>(at.x * 10)) + " " +
                std::to_string(static_cast<int>(at.z * 10));
       }},
      {"result panel",
       [](CoveredScreens& t) {
         t.game->state().sv_ilevelSelected = 1;
         t.reach("Game_Theme_1", 4.0);
         GameManager::staticscript->LevelFail();
         t.game->advance(2.0);
       },
       [](CoveredScreens& t) {
         return t.game->scene().name() + ", " + active(t, "HUD/Canvas/LevelFail") + ", " +
                t.game->state().sv_sLoadScene;
       }},
  };
  for (const Screen& screen : screens) {
    for (const Cover& cover : covers) {
      SCOPED_TRACE(std::string(screen.name) + " under the " + cover.name);
      SetUp();
      screen.open(*this);
      const std::string before = screen.look(*this);
      cover.show();
      game->frames(2);
      ASSERT_TRUE(cover.up());
      coverUp = cover.up;
      tryEveryKey();
      EXPECT_EQ(screen.look(*this), before);
      const std::string scene = game->scene().name();
      game->advance(1.5);  // a scene change asked for waits for the loading screen
      EXPECT_EQ(game->scene().name(), scene);
    }
  }
}

// The keys belong to the cover: Escape closes an interstitial once its close button shows, and
// the screen under it takes them again afterwards.
TEST_F(CoveredScreens, TheCoverTakesTheKeysAndGivesThemBack) {
  reach("LevelSelection", 2.0);
  AdOverlay::instance->ShowInterstitial("test", {});
  game->advance(1.0);
  Input& in = game->input();
  in.injectKey(Key::Escape, true);
  game->frames(2);
  in.injectKey(Key::Escape, false);
  game->frames(2);
  EXPECT_TRUE(AdOverlay::instance->busy()) << "no close before its button shows";
  game->advance(2.5);
  in.injectKey(Key::Return, true);
  game->frames(2);
  in.injectKey(Key::Return, false);
  game->frames(2);
  EXPECT_FALSE(AdOverlay::instance->busy()) << "one Return presses the close button";
  EXPECT_EQ(game->scene().name(), "LevelSelection");
  in.injectKey(Key::Escape, true);
  game->frames(2);
  in.injectKey(Key::Escape, false);
  game->frames(2);
  EXPECT_EQ(game->state().sv_sLoadScene, "CarSelection") << "Escape leaves the carousel again";
}

}  // namespace
}  // namespace bp::test
