// LevelRun: one level of "Game_Theme_1" played headless through the real game (the test
// harness), chosen as the level-selection screen chooses it: sv_ilevelSelected and the garage's
// car are set, the tutorial is marked done, and the scene is opened by name. Used by the level
// tests, the level benchmark and the script recorder.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/game_manager.h"
#include "tests/common/game_harness.h"

namespace bp::levels {

/// The gameplay scene every carousel level plays in.
inline constexpr const char* kScene = "Game_Theme_1";
/// Number of designed levels in the scene.
inline constexpr int kLevelCount = 8;

struct LevelRunOptions {
  int level = 1;
  /// Car number in the garage's order (1: the default car).
  int car = 1;
  /// Input script (a file); empty: none.
  std::string script;
  bool echoLog = false;
};

class LevelRun {
 public:
  explicit LevelRun(const LevelRunOptions& o) {
    bp::testing::HarnessOptions h;
    h.scriptFile = o.script;
    h.echoLog = o.echoLog;
    game_ = std::make_unique<bp::testing::GameHarness>(h);
    TypeRegistry& types = game_->engine().types();
    if (!types.find("CameraTouchMovementControl")) registerCameraTypes(types);
    game_->prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    GameManager::resetCounter = 0;
    StaticVariables::sv_ilevelSelected = o.level;
    StaticVariables::currentVehicleNum = o.car;
  }

  /// Opens the scene; false when it did not load (the log says why).
  bool open() { return game_->open(kScene); }

  bp::testing::GameHarness& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  double now() { return engine().time().unscaledTime; }
  GameManager* gm() { return GameManager::staticscript.get(); }
  GameObject* car() { return gm() ? gm()->currentCar() : nullptr; }
  CarController* controller() { return car() ? car()->getComponent<CarController>() : nullptr; }
  bool completed() const { return StaticVariables::enum_GameState == e_GameState::LevelComplete; }
  bool failed() const { return StaticVariables::enum_GameState == e_GameState::LevelFail; }
  /// Stars stored for the level played.
  int storedStars() {
    return game_->prefs().getInt(
        StaticVariables::LevelStarsKey(StaticVariables::sv_ilevelSelected));
  }

 private:
  std::unique_ptr<bp::testing::GameHarness> game_;
};

}  // namespace bp::levels
