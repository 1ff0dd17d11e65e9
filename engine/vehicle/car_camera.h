// Cameras that follow a car: CarCamera, the chase camera whose player car can be set at run
// time, and CarCameraRig, the standard auto-follow rig ("Car Camera Rig") that frames the car
// while a scene opens and whose automatic follow can be switched off.
//
// Both only move their own object's Transform in lateUpdate (after the car has moved); the
// renderer's Camera component on the same object draws from there. Smoothing is exponential in
// scaled frame time, so a paused game freezes them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class GameObject;
class Transform;

class CarCamera : public Component {
 public:
  /// The car followed; nullptr: stay put.
  Transform* playerCar = nullptr;
  /// Distance behind the car (metres).
  float distance = 6.5f;
  /// Height above the car's origin (metres).
  float height = 2.6f;
  /// Height above the car's origin looked at (metres).
  float lookHeight = 0.8f;
  /// Rate of the position chase (1/s): higher follows tighter.
  float positionSmoothing = 5.0f;
  /// Rate at which the camera swings behind the car's heading (1/s).
  float headingSmoothing = 3.0f;
  /// While the car is in reverse (or, without a CarController, moves backward) the camera
  /// swings round to look along the way it travels, so that what lies behind the car (the bay
  /// it backs into) is on screen.
  bool swingWhenReversing = true;
  /// Backward speed (m/s) from which the car counts as reversing; it stops counting once it
  /// moves forward at reverseSpeed / 2.
  float reverseSpeed = 0.6f;
  /// Rate of the swing round and back (1/s).
  float reverseSmoothing = 3.0f;
  /// A point to keep in the frame (a game sets the place the player must reach); nullptr:
  /// none. While it lies within focusRange of the car, the camera turns away from the car's
  /// heading as little as it must so that, seen from the eye, the point stays within focusAngle
  /// of the middle of the view: a car driving past it, or backing towards it, keeps it on
  /// screen. Beyond the range, or inside the cone, the camera follows the heading as before.
  Transform* focus = nullptr;
  /// The object the view is seen from (the camera, a child of this rig); its distance behind
  /// the car places the eye for the framing. nullptr: `distance` behind the car.
  Transform* eye = nullptr;
  /// Metres from the car within which focus is kept in the frame.
  float focusRange = 20.0f;
  /// Half angle of the cone around the view's middle that focus is kept in (degrees).
  float focusAngle = 24.0f;

  static void describe(TypeBuilder<CarCamera>& t) {
    t.field("playerCar", &CarCamera::playerCar, "car followed; none: the camera stays put")
        .field("distance", &CarCamera::distance, unit::m, "distance behind the car")
        .field("height", &CarCamera::height, unit::m, "height above the car's origin")
        .field("lookHeight", &CarCamera::lookHeight, unit::m,
               "height above the car's origin that the camera looks at")
        .field("positionSmoothing", &CarCamera::positionSmoothing, unit::per_s,
               "how tightly the position chases the car (higher: tighter)")
        .field("headingSmoothing", &CarCamera::headingSmoothing, unit::per_s,
               "rate at which the camera swings round behind the car's heading")
        .field("swingWhenReversing", &CarCamera::swingWhenReversing,
               "in reverse, swing round to look the way the car travels (at the bay it backs into)")
        .field("reverseSpeed", &CarCamera::reverseSpeed, unit::m_per_s,
               "backward speed from which the car counts as reversing (until it goes forward at "
               "half of it)")
        .field("reverseSmoothing", &CarCamera::reverseSmoothing, unit::per_s,
               "rate of the swing round for reversing and back")
        .field("focus", &CarCamera::focus,
               "point kept in the frame while within focusRange of the car (the game sets the "
               "active bay); none: just follow")
        .field("eye", &CarCamera::eye,
               "object the view is seen from (the camera child), for keeping focus in frame; none: "
               "distance behind the car")
        .field("focusRange", &CarCamera::focusRange, unit::m,
               "focus is kept in the frame while it lies this close to the car")
        .field("focusAngle", &CarCamera::focusAngle, unit::deg,
               "focus is kept within this angle of the middle of the view");
  }

  /// Follows `car` from now on; the camera jumps behind it at the next late update.
  void setPlayerCar(GameObject* car);
  /// Jumps to the chase position at the next late update instead of easing there.
  void snap() { snap_ = true; }
  /// True while the car counts as reversing (the camera looks back along its travel).
  bool reversing() const { return reversing_; }

 protected:
  void lateUpdate() override;

 private:
  /// `yaw` turned as little as it takes to bring focus into the cone (unchanged without one).
  float framed(float yaw, const Vec3& carPos) const;

  float heading_ = 0.0f;  // degrees about Y
  bool snap_ = true;
  bool reversing_ = false;
  Vec3 lastCarPos_{0};
};

class CarCameraRig : public Component {
 public:
  /// The object followed; when empty and autoTargetPlayer, the first object tagged "Player".
  Transform* target = nullptr;
  bool autoTargetPlayer = true;
  /// Switch: false stops the rig where it is (the level controller turns it off).
  bool autoFollow = true;
  /// Position chase rate (1/s).
  float moveSpeed = 3.0f;
  /// Heading chase rate (1/s).
  float turnSpeed = 1.0f;

  static void describe(TypeBuilder<CarCameraRig>& t) {
    t.field("target", &CarCameraRig::target,
            "object followed; empty with autoTargetPlayer: the first object tagged \"Player\"")
        .field("autoTargetPlayer", &CarCameraRig::autoTargetPlayer,
               "with no target, follow the first object tagged \"Player\"")
        .field("autoFollow", &CarCameraRig::autoFollow, "false: the rig stops where it is")
        .field("moveSpeed", &CarCameraRig::moveSpeed, unit::per_s,
               "how fast the rig's position chases the target")
        .field("turnSpeed", &CarCameraRig::turnSpeed, unit::per_s,
               "how fast the rig's heading chases the target's")
        .op("SetAutoFollow", &CarCameraRig::setAutoFollow);
  }

  void setAutoFollow(bool on) { autoFollow = on; }

 protected:
  void lateUpdate() override;
};

}  // namespace bp
