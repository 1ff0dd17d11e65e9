// HeadlessLevel: one level of a gameplay scene played headless through the game's runtime for a
// benchmark, started as `baypark --headless --level N --car K --script S` starts it: the tutorial
// is marked done in a fresh saved progress, then the level and the car go into the shared state
// and the scene opens through the loading screen (2 s). The script is timed from the start of the
// run, as in the executable.
#pragma once

#include <string>

#include "app/runtime.h"
#include "bench/common/scratch_dir.h"
#include "engine/core/engine.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_start.h"

namespace bp::bench {

class HeadlessLevel {
 public:
  HeadlessLevel(const std::string& scene, int level, int car, const std::string& script)
      : game_(config(data_, script)) {
    TypeRegistry& types = game_.engine().types();
    if (!types.find("CameraTouchMovementControl")) registerCameraTypes(types);
    game_.prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    start_ = {.level = std::to_string(level), .car = std::to_string(car), .scene = scene};
  }

  /// Starts the level and runs until its scene is open; false (with `error`) when it is
  /// refused or its scene did not open within 5 s.
  bool open(std::string& error) {
    if (!startLevel(engine(), start_, error)) return false;
    if (advanceUntil(
            [&] {
              return engine().activeScene().name() == start_.scene && GameManager::staticscript;
            },
            5.0))
      return true;
    error = "the level's scene did not open";
    return false;
  }
  /// Runs frames until `pred` holds or `maxSeconds` of unscaled time pass; true if it held.
  template <class Pred>
  bool advanceUntil(Pred pred, double maxSeconds) {
    const double end = now() + maxSeconds;
    while (!pred()) {
      if (now() >= end) return false;
      engine().step();
    }
    return true;
  }
  Engine& engine() { return game_.engine(); }
  /// Unscaled seconds since the run started.
  double now() { return engine().time().unscaledTime; }
  bool completed() { return state() == e_GameState::LevelComplete; }
  bool failed() { return state() == e_GameState::LevelFail; }

 private:
  static baypark::RuntimeConfig config(const ScratchDir& data, const std::string& script) {
    baypark::RuntimeConfig rc;
    rc.dataDir = data.path();
    rc.headless = true;
    rc.scriptFile = script;
    return rc;
  }
  e_GameState state() { return StaticVariables::of(engine()).enum_GameState; }

  ScratchDir data_;
  baypark::GameRuntime game_;
  LevelStart start_;
};

}  // namespace bp::bench
