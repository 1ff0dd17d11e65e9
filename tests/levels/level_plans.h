// How each level of "Game_Theme_1" is driven cleanly: the car, and the legs of the drive as
// waypoints on the ground (x, z in metres, the level's own frame). record_level_scripts turns a
// plan into the committed input script assets/scripts/levels/N.txt; the level tests replay the
// script. Keep a plan next to its level's layout (assets/prefabs/levels/level_N.json).
#pragma once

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
};

struct LevelPlan {
  int level = 1;
  std::string title;
  /// Car number in the garage's order.
  int car = 1;
  std::vector<Leg> legs;
};

inline std::vector<LevelPlan> levelPlans() {
  return {
      {1, "first park", 1, {{.path = {{0, -36}, {0, 8}}, .speedKmh = 22, .park = true}}},
  };
}

}  // namespace bp::levels
