// Car stats: the garage's four stat bars of a car, worked out from the car's own tuning and
// spread across the garage's list of cars. One formula for every screen that shows the bars (the
// car selection garage, the showroom and the menu's car offer), so a car reads the same
// everywhere and a better-tuned car never shows a shorter bar.
//
// Each car gives four figures from its CarController, RigidBody and wheels: its top speed, its
// braking (deceleration of full brakes, m/s²), its turning circle (radius at full lock, m; a
// tighter circle handles better) and its 0–30 km/h time (s: full throttle from a standstill, the
// throttle rising from its bite over its ramp, the engine's peak torque in first gear pulling,
// the driven wheels' grip capping the pull). Across the list, each
// figure's worst car shows 15 % and its best 100 %, the others in between in proportion; a figure
// that every car shares shows full. A car without a CarController shows empty bars and takes no
// part in the spread. Stateless and cheap (no physics runs); main thread only.
#pragma once

#include <vector>

#include "game/garage/stat_bar_tween.h"

namespace bp {
class GameObject;
}

/// The tuning figures the bars come from.
struct CarFigures {
  /// False for an object without a CarController (no figures).
  bool known = false;
  float topSpeedKmh = 0.0f;
  /// Deceleration at full brake, m/s².
  float brakingMps2 = 0.0f;
  /// Radius of the turning circle at full lock, metres.
  float turningRadiusM = 0.0f;
  /// 0 to 30 km/h, seconds.
  float zeroTo30Seconds = 0.0f;
};

/// Lowest fill of a bar: the list's worst car on that figure.
inline constexpr float kStatBarFloor = 0.15f;

/// The figures of the car object `car` (its tuning as the scene set it).
CarFigures carFigures(const bp::GameObject& car);
/// The bars of every car of `figures`, spread across the list (see above).
std::vector<StatBars> statBarsAcross(const std::vector<CarFigures>& figures);
/// The bars of every car object of `cars` (nullptr entries show empty bars).
std::vector<StatBars> statBarsOf(const std::vector<bp::GameObject*>& cars);
