// Rotate: a spinning prop. Turns its object by `speed` degrees about x, y and z of its own frame
// per 60 Hz frame, scaled by the frame time (speed × frame time × 60), so it spins as fast at any
// refresh rate as at 60 frames a second.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class Rotate : public bp::Component {
 public:
  /// The frame rate `speed` is given for.
  static constexpr float kFramesPerSecond = 60.0f;
  /// Degrees about x, y, z per 60 Hz frame.
  bp::Vec3 speed{0.0f};

  static void describe(bp::TypeBuilder<Rotate>& t) {
    t.field("speed", &Rotate::speed, bp::unit::deg,
            "turn about x, y, z of its own frame per 60th of a second, at any frame rate");
  }

 protected:
  void update() override;
};

/// Turns `t` by Euler `degrees` in its own frame.
void turnInOwnFrame(bp::Transform& t, const bp::Vec3& degrees);
