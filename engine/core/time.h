// Time: the clock of one engine, advanced once per frame by Engine::step.
#pragma once

#include <cstdint>

namespace bp {

struct Time {
  /// Seconds of scaled time this frame (inside fixedUpdate: the fixed step).
  float deltaTime = 0.0f;
  /// Seconds of real frame time, ignoring the time scale.
  float unscaledDeltaTime = 0.0f;
  /// Seconds per physics step: 0.02.
  float fixedDeltaTime = 0.02f;
  /// Multiplier of scaled time; 0 pauses scaled time, fixed updates and scaled routines.
  float timeScale = 1.0f;
  /// A frame never advances scaled time by more than this (seconds).
  float maximumDeltaTime = 1.0f / 3.0f;
  /// Scaled seconds since the engine started.
  double time = 0.0;
  /// Real seconds since the engine started.
  double unscaledTime = 0.0;
  /// Scaled time of the last fixed step.
  double fixedTime = 0.0;
  /// Frames run so far.
  int64_t frameCount = 0;
  /// True while fixed updates run.
  bool inFixedStep = false;
};

}  // namespace bp
