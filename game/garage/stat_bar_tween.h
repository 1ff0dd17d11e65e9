// The garage's four stat bars of the car on show (speed, brake, handling, acceleration) fill by
// tween: each screen has one member per bar (SpeedBar, BrakeBar, HandleBar, AccelBar) that the
// tween calls with the fill on every update, and BarInfo("SpeedBar", v) picks the member by the
// bar's name. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"

/// The fills of the four stat bars of one car (0..1; each garage works them out from the car's
/// place in the list, so cars at either end of it may lie outside).
struct StatBars {
  float speed = 0.0f, brake = 0.0f, handling = 0.0f, accel = 0.0f;
};

/// Fills a bar from empty to `value` (0..1) in 0.5 s after 0.12 s, handing `fill` the fill on
/// every update for as long as `owner` lives. One animation per `name`
/// ("CarSelectionHandler.SpeedBar"): a new one replaces the running one.
void TweenStatBarFill(bp::Component& owner, const std::string& name,
                      std::function<void(float)> fill, float value);

/// Logs a bar name that is none of the four.
void LogUnknownStatBar(std::string_view ownerType, std::string_view bar);

/// Fills the bar `bar` ("SpeedBar", "BrakeBar", "HandleBar" or "AccelBar") of `owner`, a garage
/// screen with those four members, from empty to `value`; another name is logged and ignored.
template <class Screen>
void TweenStatBar(Screen& owner, std::string_view ownerType, std::string_view bar, float value) {
  void (Screen::*member)(float) = nullptr;
  if (bar == "SpeedBar") member = &Screen::SpeedBar;
  if (bar == "BrakeBar") member = &Screen::BrakeBar;
  if (bar == "HandleBar") member = &Screen::HandleBar;
  if (bar == "AccelBar") member = &Screen::AccelBar;
  if (!member) {
    LogUnknownStatBar(ownerType, bar);
    return;
  }
  TweenStatBarFill(
      owner, std::string(ownerType) + "." + std::string(bar),
      [&owner, member](float v) { (owner.*member)(v); }, value);
}
