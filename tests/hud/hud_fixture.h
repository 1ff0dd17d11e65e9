// The real game run headless on the HUD fixture scenes (tests/hud/fixtures: the level-play
// fixtures with the HUD prefab in place of their stand-in HUD), with a double for the advert
// scheduler. The HUD's and the router's types are registered here until the app registers them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"
#include "game/frontend/ui_input_handler.h"
#include "game/gameplay/game_manager.h"
#include "game/hud/hud_types.h"
#include "game/hud/ui_handler.h"
#include "game/monetisation/ad_manager.h"
#include "tests/common/ad_double.h"
#include "tests/common/game_harness.h"

namespace bp::test {

using testing::AdDouble;

struct HudOptions {
  std::string scene = "HudTimerFixture";
  int level = 1;
  int car = 1;
  /// Cash saved before the scene opens.
  int cash = 0;
  /// Install the advert scheduler's double.
  bool ads = true;
  /// The player's settings-page choices saved before the scene opens (-1: none saved).
  int steering = -1;
  int camera = -1;
  /// Further integers saved before the scene opens (key, value).
  std::vector<std::pair<std::string, int>> saved;
};

inline constexpr const char* kHudFixtureDir = BAYPARK_TEST_DIR "/hud/fixtures";

class HudTest : public ::testing::Test {
 protected:
  /// Opens `o.scene` as the level-selection screen would; false (and a failure with the log)
  /// when it did not open.
  bool openLevel(const HudOptions& o = {}) {
    testing::HarnessOptions h;
    h.sceneFolders = {kHudFixtureDir};
    game.reset();
    game = std::make_unique<testing::GameHarness>(h);
    registerHudTypes(engine().types());
    registerRouterTypes(engine().types());
    prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    if (o.cash) prefs().setInt(StaticVariables::sv_iprefMoneyEarned, o.cash);
    if (o.steering >= 0) prefs().setInt("SettingsSteering", o.steering);
    if (o.camera >= 0) prefs().setInt("SettingsCamera", o.camera);
    for (const auto& [key, value] : o.saved)
      prefs().setInt(key, value);
    sv().sv_ilevelSelected = o.level;
    sv().currentVehicleNum = o.car;
    if (o.ads) ads = engine().keepAliveScene().createObject("AdDouble").addComponent<AdDouble>();
    const bool opened = game->open(o.scene);
    if (!opened) ADD_FAILURE() << game->log().text();
    return opened;
  }
  /// Runs until the attempt has begun (state Gameplay).
  void untilPlaying() {
    ASSERT_TRUE(
        game->advanceUntil([&] { return sv().enum_GameState == e_GameState::Gameplay; }, 6.0))
        << "state " << enumName(sv().enum_GameState);
  }

  Engine& engine() { return game->engine(); }
  /// The run's shared state.
  StaticVariables& sv() { return game->state(); }
  Scene& scene() { return game->scene(); }
  Prefs& prefs() { return game->prefs(); }
  GameManager& gm() { return *GameManager::staticscript; }
  UIHandler& hud() { return *UIHandler::staticscript; }
  int cash() { return prefs().getInt(StaticVariables::sv_iprefMoneyEarned); }
  void advance(double seconds) { game->advance(seconds); }

  /// The object at `path` below the HUD ("Canvas/Pause"); fails the test when there is none.
  GameObject& at(const std::string& path) {
    GameObject* o = scene().find("HUD/" + path);
    EXPECT_NE(o, nullptr) << "no object HUD/" << path;
    return o ? *o : scene().createObject("missing " + path);
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  std::string text(const std::string& path) { return game->text("HUD/" + path); }
  bool press(const std::string& name) { return ui::pressByName(scene(), name); }
  /// Screen rectangle of a HUD object, from a fresh layout (pixels).
  Rect screenRect(const std::string& path) {
    const UiNode* n = scene().system<EventSystem>().layout().find(&at(path));
    EXPECT_NE(n, nullptr) << path << " is not laid out";
    return n ? n->screen : Rect{};
  }

  std::unique_ptr<testing::GameHarness> game;
  AdDouble* ads = nullptr;
};

}  // namespace bp::test
