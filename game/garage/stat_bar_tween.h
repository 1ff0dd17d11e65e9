// The garage's stat bars fill by tween: each screen names one operation per bar ("SpeedBar",
// "BrakeBar", ...) that the tween calls with the fill on every update. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"

/// Fills the bar of `owner`'s operation `funcName` from empty to `value` (0..1) in 0.5 s after
/// 0.12 s. One animation per bar and owner type (`owner_type` names it): a new one replaces the
/// running one.
void TweenStatBar(bp::Component& owner, const std::string& owner_type, const std::string& funcName,
                  float value);
