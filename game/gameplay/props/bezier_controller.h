// BezierController: on a vehicle that drives off along an animated path. The motion comes from
// the Animator on the vehicle's object (or its nearest ancestor with one); this component turns
// the vehicle to face along its motion and removes it when the path is over.
//
// Every frame while `started`: t += speed × frame time; when the vehicle moved this frame it is
// turned so that its forward points from lastpoint to where it stands now; lastpoint := its
// position. The path has ended when its animator has played a clip that does not loop to the
// end (Animator::ended): then the vehicle's parent object is destroyed and "PATH ENDED.." is
// printed. A vehicle that stands still while its clip pauses (waiting at a give-way line) is
// kept. When `started` turns true and the animator is not enabled yet, it is enabled: the
// vehicle sets off when a PlaneController trigger starts it. A vehicle without an animator
// never ends its path (logged at start-up).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {
class Animator;
}

class BezierController : public bp::Component {
 public:
  bool started = false;
  /// Rate at which t advances (per second).
  float speed = 1.0f;
  /// Advances while started; nothing reads it.
  float t = 0.0f;
  /// Where the vehicle stood last frame (world).
  bp::Vec3 lastpoint{0.0f};

  static void describe(bp::TypeBuilder<BezierController>& t) {
    t.field("started", &BezierController::started,
            "the vehicle follows its animated path (turning true sets it off)")
        .field("speed", &BezierController::speed, bp::unit::per_s,
               "rate at which t advances; nothing reads t (the path's animator sets the pace)");
  }

  /// The animator whose clip moves the vehicle, or nullptr.
  bp::Animator* animator() const { return animator_; }

 protected:
  void start() override;
  void update() override;

 private:
  bp::Animator* animator_ = nullptr;
  bool ended_ = false;
};
