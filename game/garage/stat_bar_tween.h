// The garage's four stat bars of the car on show (speed, brake, handling, acceleration) fill by
// tween: each screen names one operation per bar ("SpeedBar", "BrakeBar", ...) that the tween
// calls with the fill on every update. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"

/// The fills of the four stat bars of one car (0..1; each garage works them out from the car's
/// place in the list, so cars at either end of it may lie outside).
struct StatBars {
  float speed = 0.0f, brake = 0.0f, handling = 0.0f, accel = 0.0f;
};

/// Fills the bar of `owner`'s operation `funcName` from empty to `value` (0..1) in 0.5 s after
/// 0.12 s. One animation per bar and owner type (`owner_type` names it): a new one replaces the
/// running one.
void TweenStatBar(bp::Component& owner, const std::string& owner_type, const std::string& funcName,
                  float value);
