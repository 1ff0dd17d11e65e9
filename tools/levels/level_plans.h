// The levels of the game and how each is driven cleanly, read from the level data itself.
//
// A gameplay scene of the build list keeps its levels as the children of its "Levels" object,
// whose prefab is the scene's level list (assets/prefabs/levels/game_theme_1_levels.json):
// child n is level n. Beside each level's layout, level_N.json, lies its drive plan,
// level_N.drive.json: the car, the cars its bays are checked for, and the legs of the drive as
// waypoints on the ground (x, z in metres; every level object sits at the scene's origin).
// record_level_scripts turns a plan into the level's committed input script; the level tests,
// the CI runs through the executable and the level benchmarks replay it. See
// assets/prefabs/levels/README.md for the file formats.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace bp::levels {

struct Leg {
  /// Waypoints from about where the car stands to where it stops.
  std::vector<Vec2> path;
  float speedKmh = 18.0f;
  bool reverse = false;
  /// Park at the end of the leg (the park gear toggle "1").
  bool park = false;
  /// Metres looked ahead on the path when steering.
  float lookahead = 3.5f;
  /// Braking used to stop at the end (m/s²) and how close counts as there (metres).
  float decel = 2.2f;
  float stopTolerance = 0.25f;
  /// Seconds to stand still before the leg starts (a gate or traffic to wait for).
  float waitBefore = 0.0f;
};

struct LevelPlan {
  /// The gameplay scene and the level's number in it (1-based).
  std::string scene = "Game_Theme_1";
  int level = 1;
  std::string title;
  /// Car number in the garage's order (0-based) the script drives.
  int car = 1;
  /// The cars the level is meant for (garage numbers): every car of the garage but those of
  /// notForCars, so a car added to the garage is meant for every level until a plan says
  /// otherwise. Each must park in every bay of it.
  std::vector<int> bayCars;
  /// The cars whose body does not fit the level's bays (the plan's "notForCars", optional).
  std::vector<int> notForCars;
  /// Further cars that drive the same legs with a committed script of their own (one car of
  /// each body style that the level's own car does not show).
  std::vector<int> carDrives;
  /// Simulated seconds the executable runs the script for.
  int seconds = 60;
  /// The committed script, relative to the asset folder: "scripts/levels/N.txt" for
  /// "Game_Theme_1", "scripts/levels/<scene>/N.txt" for another scene.
  std::string script;
  /// The drive plan's file, relative to the asset folder.
  std::string planFile;
  std::vector<Leg> legs;

  /// "level 9" in "Game_Theme_1", "Game_Theme_2 level 1" elsewhere.
  std::string label() const;
  /// "Level9" in "Game_Theme_1", "Game_Theme_2_Level1" elsewhere: the plan's part of the name of
  /// a test run over a table of plans.
  std::string testName() const;
  /// The level driven by car `car` of its carDrives instead: the same plan with that car and
  /// its own script, "scripts/levels/N_car_K.txt" ("scripts/levels/<scene>/N_car_K.txt").
  LevelPlan drivenBy(int car) const;
};

/// "level 9 (parallel park between cars) car 1": how a test names a plan it runs.
void PrintTo(const LevelPlan& plan, std::ostream* os);

/// Names each test of a table of plans after its plan (LevelPlan::testName), as the last
/// argument of INSTANTIATE_TEST_SUITE_P.
inline constexpr auto planTestName = [](const auto& info) { return info.param.testName(); };

/// The cars the bay tests stand in the level's bays: every car of its bayCars. The sanitiser
/// build, where each run of a level costs about ten times as much and a bay's geometry is the
/// same, stands cars 0 to 2 and the level's own car (of those it is meant for); the release
/// suite checks every car.
std::vector<int> bayCarsToCheck(const LevelPlan& plan);

/// The cars the autopilot runs play each level with: every car of its bayCars; the sanitiser
/// build, where a run costs about ten times as much, plays the level's own car alone.
std::vector<int> autopilotCarsToCheck(const LevelPlan& plan);

/// Every car drive of `plans` (LevelPlan::carDrives), level by level.
std::vector<LevelPlan> carDrivePlans(const std::vector<LevelPlan>& plans);

/// Every level of every gameplay scene of `assetDir`'s build list, scene by scene in build
/// order, level by level. Throws std::runtime_error naming the file and the field on bad data
/// (a missing plan, a leg without a path, a car that is not in prefabs/player_cars.json, the
/// level's own car among those it is not meant for...).
std::vector<LevelPlan> levelPlans(const std::string& assetDir);

/// The asset folder the level tests, the recorder and the benchmarks play: BAYPARK_ASSETS when
/// set (as the game reads it), else the source tree's assets.
std::string assetDir();

/// The levels of assetDir().
std::vector<LevelPlan> levelPlans();

}  // namespace bp::levels
