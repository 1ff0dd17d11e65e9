// FramePacer: runs the game in frames of the same length whatever the display does, so that a
// windowed run plays exactly the frames a headless run plays.
//
// Input scripts, timers and routines count frames of unscaled time, and the physics takes a
// frame's fixed steps at its start; frames of varying length would put a script's key presses,
// and the game's own frame-timed decisions, on other physics steps than a headless run does.
// The pacer collects real time and runs whole frames of the engine's headless frame step
// (1/60 s) for it, drawing only the last one. A slow machine therefore runs several frames per
// drawn picture; past kMaxFramesPerTick frames a tick the game falls behind real time instead
// of running ever more frames to catch up (a stalled machine slows the game down, it does not
// make it jump).
//
// Owned by the app's loop (or a test); one per engine. Main thread only.
#pragma once

namespace bp {

class Engine;

class FramePacer {
 public:
  /// Frames run at most in one tick; the rest of a long gap is dropped.
  static constexpr int kMaxFramesPerTick = 8;

  explicit FramePacer(Engine& engine) : engine_(engine) {}

  /// Adds `realSeconds` of real time and runs the whole frames it completes (drawing the last);
  /// returns how many ran (0 when less than a frame has built up).
  int tick(double realSeconds);
  /// Real time collected toward the next frame (seconds).
  double pending() const { return pending_; }

 private:
  Engine& engine_;
  double pending_ = 0.0;
};

}  // namespace bp
