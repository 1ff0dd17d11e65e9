// How each level of "Game_Theme_1" is driven cleanly: the car, and the legs of the drive as
// waypoints on the ground (x, z in metres; every level object sits at the scene's origin).
// record_level_scripts turns a plan into the committed input script assets/scripts/levels/N.txt;
// the level tests replay the script. Keep a plan next to its level's layout
// (assets/prefabs/levels/level_N.json).
#pragma once

#include <cmath>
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

/// Points of a circular arc around `centre` from angle `from` to `to` (degrees, 0 = +X,
/// 90 = +Z), `steps` segments, appended to `path`.
inline std::vector<Vec2> arc(std::vector<Vec2> path, Vec2 centre, float radius, float from,
                             float to, int steps = 8) {
  for (int i = 1; i <= steps; ++i) {
    const float a = glm::radians(from + (to - from) * static_cast<float>(i) / steps);
    path.push_back(centre + radius * Vec2(std::cos(a), std::sin(a)));
  }
  return path;
}

inline std::vector<Vec2> then(std::vector<Vec2> path, std::initializer_list<Vec2> more) {
  path.insert(path.end(), more.begin(), more.end());
  return path;
}

inline std::vector<LevelPlan> levelPlans() {
  return {
      {1, "first park", 1, {{.path = {{0, -36}, {0, 8}}, .speedKmh = 22, .park = true}}},
      {2,
       "turn into the row",
       1,
       {{.path = then(arc(then(arc({{0, -36}, {0, -4}}, {6, -4}, 6, 180, 90), {{14, 2}}), {14, 8},
                          6, -90, 0),
                      {{20, 13}}),
         .speedKmh = 18,
         .park = true}}},
      {3,
       "reverse park",
       1,
       {{.path = {{0, -32}, {0, 8}}, .speedKmh = 20},
        {.path = then(arc({{0, 8}, {0, 4}}, {5.5f, 4}, 5.5f, 180, 270), {{8.7f, -1.5f}}),
         .speedKmh = 8,
         .reverse = true,
         .park = true,
         .lookahead = 3.0f}}},
      {4,
       "two parkings",
       1,
       {{.path = {{0, -38}, {0, -2}}, .speedKmh = 20, .park = true},
        {.path = then(arc({{0, -2}, {0, 6.5f}}, {-6, 6.5f}, 6, 0, 90), {{-16, 12.5f}}),
         .speedKmh = 14,
         .park = true}}},
      {5,
       "crash course",
       1,
       {{.path = {{0, -40},
                  {0, -34},
                  {1.7f, -28},
                  {1.7f, -24},
                  {-1.7f, -18},
                  {-1.7f, -14},
                  {1.7f, -8},
                  {1.7f, -4},
                  {0, 3},
                  {0, 14}},
         .speedKmh = 14,
         .park = true,
         .lookahead = 3.0f}}},
      {6,
       "tight bay",
       1,
       {{.path = {{-4.5f, -38}, {-4.5f, -22}, {0, -9}, {0, 10.5f}},
         .speedKmh = 16,
         .park = true,
         .lookahead = 4.0f}}},
      {7,
       "reverse between cars",
       1,
       {{.path = {{0, -32}, {0, 8}}, .speedKmh = 20},
        {.path = then(arc({{0, 8}, {0, 3.5f}}, {5, 3.5f}, 5, 180, 270), {{10, -1.5f}}),
         .speedKmh = 7,
         .reverse = true,
         .park = true,
         .lookahead = 3.0f}}},
      {8,
       "truck delivery",
       3,
       {{.path = then(arc({{0, -40}, {0, -6}}, {10, -6}, 10, 180, 90, 10), {{34.4f, 4}}),
         .speedKmh = 16,
         .park = true,
         .lookahead = 5.0f,
         .decel = 1.5f}}},
  };
}

}  // namespace bp::levels
