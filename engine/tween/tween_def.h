// TweenDef: how a tween runs — duration, delay, ease, looping, name, time base and callbacks.
//
//   bp::tween::scaleTo(badge, {1, 1, 1}, {.duration = 1, .delay = 0.15f,
//                                         .ease = bp::Ease::OutElastic});
//   bp::tween::value(owner(), 0, 0.75f, {.duration = 0.35f, .delay = 0.12f,
//                                       .ease = bp::Ease::Linear,
//                                       .onUpdate = {.op = "FadeValue"}});
//
// A definition is a plain value: copy it, tweak it, start several tweens from it. Callbacks by
// operation name go through the named-operation registry (GameObject::sendMessage): the update
// callback receives the tween's current value (float, vector or colour), the completion
// callback receives `arg`. An OpCall without a target calls the tween's own object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/tween/ease.h"

namespace bp {

class GameObject;

/// What a tween does when it reaches its end.
enum class LoopType {
  None,      ///< stops at the end value
  Loop,      ///< jumps back to the start value and runs again
  PingPong,  ///< runs back to the start value, then forward again
};

/// Components of a vector the tween drives; the others are left as they are, so a move with
/// Axes::Y only changes the height.
enum class Axes : uint8_t { X = 1, Y = 2, XY = 3, Z = 4, XZ = 5, YZ = 6, XYZ = 7 };

/// A named operation to call on an object.
struct OpCall {
  /// Object whose components receive the call; nullptr means the tween's own object.
  GameObject* target = nullptr;
  /// Operation name; empty means no call.
  std::string op;
  /// Argument of a completion call (update calls pass the tween's value instead).
  Value arg;
  bool empty() const { return op.empty(); }
};

struct TweenDef {
  /// Seconds of one pass from start to end value.
  float duration = 1.0f;
  /// Seconds before the first pass; counted once, not between loops.
  float delay = 0.0f;
  Ease ease = Ease::OutExpo;
  LoopType loop = LoopType::None;
  /// Passes for Loop, round trips for PingPong; 0 or less loops until stopped.
  int loops = -1;
  /// Driven components of move and scale tweens.
  Axes axes = Axes::XYZ;
  /// Optional name for stopByName / countByName.
  std::string name;
  /// Runs on real time: keeps going while the time scale is 0 (pause menus).
  bool ignoreTimeScale = false;
  /// Called every frame the tween moves, with its current value.
  OpCall onUpdate;
  /// Called once after the last pass (never for endless loops or stopped tweens).
  OpCall onComplete;
  /// C++ callbacks, called right after the named ones. They must not outlive what they capture:
  /// tie the tween to the object whose component they use, so both end together.
  std::function<void(const Value& value)> onUpdateFn;
  std::function<void()> onCompleteFn;
};

}  // namespace bp

BP_ENUM_NAMES(bp::LoopType, {"none", 0}, {"loop", 1}, {"pingPong", 2}, {"once", 0}, {"clamp", 0});
BP_ENUM_NAMES(bp::Axes, {"x", 1}, {"y", 2}, {"xy", 3}, {"z", 4}, {"xz", 5}, {"yz", 6}, {"xyz", 7});
