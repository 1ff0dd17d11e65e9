// Spinner: turns its object steadily about an axis (showroom turntables, gallery props).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class Spinner : public Component {
 public:
  /// Local axis of the turn.
  Vec3 axis{0.0f, 1.0f, 0.0f};
  /// Degrees per second; positive turns +Z toward +X about +Y.
  float speed = 30.0f;
  /// Runs on unscaled time (keeps turning while the game is paused).
  bool unscaledTime = false;

  static void describe(TypeBuilder<Spinner>& t) {
    t.field("axis", &Spinner::axis, "local axis it turns about")
        .field("speed", &Spinner::speed, unit::deg_per_s,
               "turning speed; positive turns +Z toward +X about +Y")
        .field("unscaledTime", &Spinner::unscaledTime, "keeps turning while the game is paused");
  }

 protected:
  void update() override;
};

}  // namespace bp
