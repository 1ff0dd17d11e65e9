// Starting a level straight from the command line (`baypark --level N --car K [--scene S]`),
// skipping the front end: for playing a level and for tests.
//
// startLevel checks the request against the gameplay scene's own lists before anything runs —
// the scene is built without being started (LevelManager's levels, GameManager's cars), so
// a level that cannot be played, a level or car outside the lists, or a text that is not a
// number is refused with one clear message. Then it writes the level and the car into the shared
// state (sv_ilevelSelected, currentVehicleNum, sv_iselectedCar) and opens the scene through the
// loading screen ("LoadScene"), as the level-selection screen would. A fresh data folder plays
// the tutorial first, as the game does.
#pragma once

#include <string>
#include <vector>

namespace bp {
class Engine;
}

struct LevelStart {
  /// The level number as typed, 1-based.
  std::string level;
  /// The car index as typed, 0-based.
  std::string car;
  /// The gameplay scene.
  std::string scene = "Game_Theme_1";
  /// Extra folders whose scene files can be opened by name (test fixtures), as given to the
  /// engine with addSceneFolder.
  std::vector<std::string> sceneFolders;
};

/// Checks `start` against its scene's lists without changing anything the game sees: the scene is
/// built and kept (Engine::keepBuiltScene) for the load that opens it, or the one already kept
/// is checked. False with `error` set (naming the option and what would be right) when refused;
/// nothing is kept then. Cost: one build of the scene, unless it is kept already.
bool checkLevelStart(bp::Engine& engine, const LevelStart& start, std::string& error);

/// Checks `start` (checkLevelStart) and opens its scene. Returns false with `error` set when
/// refused; nothing is changed then. Call between frames. Cost: one build of the scene, which
/// the load then opens (it is not built again), none when checkLevelStart has kept it.
bool startLevel(bp::Engine& engine, const LevelStart& start, std::string& error);
