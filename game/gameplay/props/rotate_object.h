// RotateObject: a prop that spins or swings about one axis (0 x, 1 y, 2 z) of its own frame.
//   Rotation: every frame, when speed is not 0, turns by speed × frame time degrees.
//   Pendulum: at start-up reads its local angle a about the axis, turns to a - pendulum_dist
//             and swings endlessly, ping-pong, to a + pendulum_dist over pendumum_time seconds,
//             ease-in-out-sine: with the defaults, between -1 and +1 degree, one way a second.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

enum class Typee { Rotation = 0, Pendulum = 1 };
BP_ENUM_NAMES(Typee, {"Rotation", 0}, {"Pendulum", 1});

class RotateObject : public bp::Component {
 public:
  Typee r_type = Typee::Rotation;
  /// 0 x, 1 y, 2 z.
  int axis = 2;
  /// Degrees per second (Rotation).
  float speed = 0.0f;
  /// Degrees either way (Pendulum).
  float pendulum_dist = 1.0f;
  /// Seconds of one swing from one side to the other (Pendulum).
  float pendumum_time = 1.0f;

  static void describe(bp::TypeBuilder<RotateObject>& t) {
    t.field("r_type", &RotateObject::r_type,
            "Rotation turns steadily at speed; Pendulum swings to and fro")
        .field("axis", &RotateObject::axis, "axis of the turn: 0 x, 1 y, 2 z")
        .field("speed", &RotateObject::speed, bp::unit::deg_per_s, "turning speed (Rotation)")
        .field("pendulum_dist", &RotateObject::pendulum_dist, bp::unit::deg,
               "how far the swing goes either way (Pendulum)")
        .field("pendumum_time", &RotateObject::pendumum_time, bp::unit::s,
               "time of one swing from one side to the other (Pendulum)");
  }

 protected:
  void start() override;
  void update() override;
};
