// No screen takes keys, pad buttons or a finger while an advert or a pop-up covers it: every
// screen of the game under each of the keep-alive covers (an interstitial, a rewarded video, the
// coins-added pop-up), with every key a player might try and taps and swipes all over it, stays
// as it was, and the cover stays up.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_layout.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/garage/camera_handler.h"
#include "game/garage/car_selection_handler.h"
#include "game/hud/ui_handler.h"
#include "game/levels/level_selection_manager.h"
#include "game/monetisation/ad_overlay.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "game/monetisation/desktop_game_services.h"
#include "game/monetisation/menu_ad_page.h"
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
    game->frames(2);  // the first menu visit asks to sign in: not now
    if (DesktopGameServices::instance) DesktopGameServices::instance->DeclineSignIn();
    game->advance(1.5);  // and shows the promotion page: closed
    if (MenuAdPage::instance) MenuAdPage::instance->Close();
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
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::P, Key::R, Key::Num1, Key::V})
      tapKey(k);
    for (PadButton b : {PadButton::Start, PadButton::DPadLeft, PadButton::DPadRight, PadButton::Y})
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
  /// The cover's own object: its buttons are the ones a finger may press.
  const char* root;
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

const std::vector<Cover>& covers() {
  static const std::vector<Cover> all = {
      {"interstitial", [] { AdOverlay::instance->ShowInterstitial("test", {}); },
       [] { return AdOverlay::instance->busy(); }, "AdCanvas"},
      {"rewarded video", [] { AdOverlay::instance->ShowRewardedVideo("test", [](bool) {}); },
       [] { return AdOverlay::instance->busy(); }, "AdCanvas"},
      {"coins pop-up", [] { CoinsAddedPopUp::instance->Open(50, RewardDescType::WatchVideo); },
       [] { return CoinsAddedPopUp::instance->IsShowing(); }, "FrameworkCanvas/CoinsAdded"},
  };
  return all;
}

const std::vector<Screen>& screens() {
  static const std::vector<Screen> all = {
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
      {"showroom", [](CoveredScreens& t) { t.reach("CarShowroom", 2.0); },
       [](CoveredScreens& t) {
         if (!CameraHandler::staticscript) return t.game->scene().name();
         return t.game->scene().name() + ", car " +
                std::to_string(CameraHandler::staticscript->CarSelected()) + ", cash " +
                std::to_string(t.game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned)) +
                ", videos " +
                std::to_string(t.game->prefs().getInt(StaticVariables::sv_videoCount));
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
         t.reach("Game_Theme_1", 6.0);
       },
       [](CoveredScreens& t) {
         if (!GameManager::staticscript) return t.game->scene().name();
         const Vec3 at = GameManager::staticscript->currentCar()->transform().position();
         return t.game->scene().name() + ", " + active(t, "HUD/Canvas/Pause") + ", state " +
                std::to_string(static_cast<int>(t.game->state().enum_GameState)) + ", car at " +
                std::to_string(static_cast<int>(at.x * 10)) + " " +
                std::to_string(static_cast<int>(at.z * 10));
       }},
      {"level-complete panel",
       [](CoveredScreens& t) {
         t.game->state().sv_ilevelSelected = 1;
         t.reach("Game_Theme_1", 4.0);
         GameManager::staticscript->LevelComplete();
         t.game->advance(2.0);
       },
       [](CoveredScreens& t) {
         return t.game->scene().name() + ", " + active(t, "HUD/Canvas/LevelComplete") + ", " +
                t.game->state().sv_sLoadScene + ", cash " +
                std::to_string(t.game->prefs().getInt(StaticVariables::sv_iprefMoneyEarned));
       }},
      {"level-fail panel",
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
  return all;
}

TEST_F(CoveredScreens, NoScreenTakesKeysUnderAnAdvertOrAPopUp) {
  for (const Screen& screen : screens()) {
    for (const Cover& cover : covers()) {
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

/// Every UI object shown outside the cover, one path a line: a tap that got through opens or
/// closes something.
std::string shownOutside(CoveredScreens& t, const GameObject& cover) {
  std::string out;
  std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
    if (!o.activeInHierarchy() || o.isChildOf(cover)) return;
    if (o.getComponent<RectTransform>()) out += o.path() + "\n";
    for (const GameObject* c : o.children())
      walk(*c);
  };
  for (Scene* scene : {&t.game->scene(), &t.game->engine().keepAliveScene()})
    for (const GameObject* root : scene->roots())
      walk(*root);
  return out;
}

/// The centre of every button, toggle and slider a finger could press on the screen now, and a
/// coarse grid over the whole screen (3D objects and areas that are no buttons).
std::vector<Vec2> placesToTap(CoveredScreens& t) {
  std::vector<Vec2> at;
  const UiLayout& layout = t.game->engine().keepAliveScene().system<EventSystem>().layout();
  for (const UiNode& n : layout.nodes()) {
    const auto* s = n.object->getComponent<Selectable>();
    if (s && s->isInteractable()) at.push_back(n.screen.center());
  }
  for (float x = 80.0f; x < 1280.0f; x += 160.0f)
    for (float y = 60.0f; y < 720.0f; y += 120.0f)
      at.push_back({x, y});
  return at;
}

// No screen takes a finger either: under each cover, a tap (held a moment, as on a pedal) on
// every button the screen showed and on a grid over the screen, and swipes both ways across it,
// change nothing beneath; only the cover's own buttons are left alone.
TEST_F(CoveredScreens, NoScreenTakesTapsOrSwipesUnderAnAdvertOrAPopUp) {
  for (const Screen& screen : screens()) {
    for (const Cover& cover : covers()) {
      SCOPED_TRACE(std::string(screen.name) + " under the " + cover.name);
      SetUp();
      screen.open(*this);
      const std::vector<Vec2> places = placesToTap(*this);
      cover.show();
      game->frames(2);
      ASSERT_TRUE(cover.up());
      const GameObject* root = game->find(cover.root);
      ASSERT_NE(root, nullptr) << cover.root;
      const std::string before = screen.look(*this);
      const std::string shown = shownOutside(*this, *root);
      Input& in = game->input();
      EventSystem& events = game->engine().keepAliveScene().system<EventSystem>();
      for (const Vec2& p : places) {
        GameObject* target = pressTarget(events.raycast(p));
        if (target && target->isChildOf(*root)) continue;  // the cover's own button
        in.injectTouch(0, TouchPhase::Began, p);
        game->frames(12);
        in.injectTouch(0, TouchPhase::Ended, p);
        game->frames(2);
      }
      for (float dir : {-1.0f, 1.0f}) {
        const Vec2 from{640.0f - dir * 400.0f, 360.0f};
        in.injectTouch(0, TouchPhase::Began, from);
        for (int step = 1; step <= 8; ++step) {
          game->frames(1);
          in.injectTouch(0, TouchPhase::Moved, from + Vec2(dir * 100.0f * step, 0.0f));
        }
        game->frames(1);
        in.injectTouch(0, TouchPhase::Ended, from + Vec2(dir * 800.0f, 0.0f));
        game->frames(3);
      }
      EXPECT_TRUE(cover.up()) << "only the cover's own buttons close it";
      EXPECT_EQ(screen.look(*this), before);
      EXPECT_EQ(shownOutside(*this, *root), shown);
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
