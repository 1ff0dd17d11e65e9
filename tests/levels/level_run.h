// LevelRun: one level of a gameplay scene played headless through the real game (the test
// harness), started exactly as `baypark --level N --car K` starts it: the tutorial is marked done
// in the saved progress, then startLevel writes the level and the car into the shared state and
// opens the scene through the loading screen, which shows for 2 s. The level's input script is
// timed from the start of the run, so it replays the same way here and in the executable. Used
// by the level tests, the level benchmark and the script recorder.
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
#include "game/gameplay/level_manager.h"
#include "game/gameplay/level_start.h"
#include "tests/common/game_harness.h"

namespace bp::levels {

/// The gameplay scene every carousel level plays in.
inline constexpr const char* kScene = "Game_Theme_1";

struct LevelRunOptions {
  /// The gameplay scene and the level's number in it.
  std::string scene = kScene;
  int level = 1;
  /// Car number in the garage's order (1: the default car).
  int car = 1;
  /// Input script (a file); empty: none.
  std::string script;
  bool echoLog = false;
  /// The tutorial is marked done in the fresh saved progress (false: the level plays it first).
  bool tutorialDone = true;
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
    if (o.tutorialDone) game_->prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    start_.level = std::to_string(o.level);
    start_.car = std::to_string(o.car);
    start_.scene = o.scene;
  }

  /// Starts the level and runs until its scene is open; false (with `error`) when refused or
  /// when the scene did not open within 5 s.
  bool open(std::string& error) {
    if (!startLevel(engine(), start_, error)) return false;
    const bool opened = game_->advanceUntil(
        [&] { return engine().activeScene().name() == start_.scene && GameManager::staticscript; },
        5.0);
    if (!opened) error = "the level's scene did not open:\n" + game_->log().text();
    return opened;
  }

  bp::testing::GameHarness& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  /// The run's shared state.
  StaticVariables& sv() const { return game_->state(); }
  double now() { return engine().time().unscaledTime; }
  GameManager* gm() { return GameManager::staticscript.get(); }
  GameObject* car() { return gm() ? gm()->currentCar() : nullptr; }
  CarController* controller() { return car() ? car()->getComponent<CarController>() : nullptr; }
  bool completed() const { return sv().enum_GameState == e_GameState::LevelComplete; }
  bool failed() const { return sv().enum_GameState == e_GameState::LevelFail; }
  /// Stars stored for the level played (the key of its scene's theme).
  int storedStars() {
    return game_->prefs().getInt(
        StaticVariables::LevelStarsKey(sv().sv_ilevelSelected, LevelManager::liveTheme()));
  }

 private:
  std::unique_ptr<bp::testing::GameHarness> game_;
  LevelStart start_;
};

}  // namespace bp::levels
