// CraneOperator: a crane whose arm (RotObj) swings over the route. At start-up it reads the
// arm's local angle a about `axis` (0 x, 1 y, 2 z), turns it to a + dist_from_center and starts
// an endless ping-pong tween to a - dist_from_center over rtime seconds, ease-in-out-sine: the
// arm swings ± dist_from_center degrees around where it was placed. Triggered() (called by the
// BreakTrigger the crane belongs to) hides the Rope.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class CraneOperator : public bp::Component {
 public:
  /// Axis of the swing in the arm's parent frame: 0 x, 1 y, 2 z.
  int axis = 0;
  /// Degrees the arm swings either way.
  float dist_from_center = 5.0f;
  /// Seconds of one swing from one side to the other.
  float rtime = 1.0f;
  bp::GameObject* RotObj = nullptr;
  bp::GameObject* Rope = nullptr;

  static void describe(bp::TypeBuilder<CraneOperator>& t) {
    t.field("axis", &CraneOperator::axis,
            "axis the arm swings about in its parent's frame: 0 x, 1 y, 2 z")
        .field("dist_from_center", &CraneOperator::dist_from_center, bp::unit::deg,
               "how far the arm swings either way from where it was placed")
        .field("rtime", &CraneOperator::rtime, bp::unit::s,
               "time of one swing from one side to the other")
        .field("RotObj", &CraneOperator::RotObj, "the crane's arm that swings")
        .field("Rope", &CraneOperator::Rope,
               "the rope, hidden when the crane's break trigger fires")
        .op("Triggered", &CraneOperator::Triggered);
  }

  /// Hides the rope.
  void Triggered();

 protected:
  void start() override;
};

/// Starts the swing both the crane and the pendulum use: turns `obj` to `from` degrees from its
/// local angle a about `axis` (0 x, 1 y, 2 z), then tweens it endlessly, ping-pong, to a + `to`
/// over `seconds`, ease-in-out-sine. A bad axis or a swing of no time logs and does nothing.
void startSwing(bp::GameObject& obj, int axis, float from, float to, float seconds,
                const char* who);
