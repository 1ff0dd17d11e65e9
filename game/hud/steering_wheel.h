// SteeringWheel: the on-screen steering wheel, the settings page's alternative to the two steering
// buttons. A finger on the wheel turns it by going round its centre (the angle it sweeps, so a
// thumb can grab it anywhere), up to `maxAngle` each way for full lock; the wheel keeps its angle
// while the finger holds still and springs back to straight at `returnSpeed` once it lifts, as a
// real wheel does. The wheel turns on the screen as a whole, with everything drawn on it (rim,
// spokes, the knob at its top), about its centre: its object's z rotation is the wheel's angle.
// Its rectangle's pivot must be its centre.
//
// DrivingControls reads steer() while the wheel is held; which of wheel or buttons shows is the
// player's setting (PlayerSettings::Steering), applied when the level starts. Deactivating the
// wheel (the HUD hides the controls on pause) releases it. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/ui/pointer_handler.h"

class SteeringWheel : public bp::Component, public bp::PointerHandler {
 public:
  /// Degrees each way from straight to full lock.
  float maxAngle = 135.0f;
  /// Degrees per second back to straight after the finger lifts.
  float returnSpeed = 540.0f;
  static void describe(bp::TypeBuilder<SteeringWheel>& t);

  /// -1 (full left) .. 1 (full right).
  float steer() const;
  /// Wheel angle in degrees, positive clockwise (to the right).
  float angle() const { return angle_; }
  bool isHeld() const { return pointer_ >= 0; }
  /// Lets go (as if the finger lifted).
  void release() { pointer_ = -1; }

  void onPointerDown(const bp::PointerEvent& e) override;
  void onDrag(const bp::PointerEvent& e) override;
  void onPointerUp(const bp::PointerEvent& e) override;
  void onEndDrag(const bp::PointerEvent& e) override;
  bool takesDrags() const override { return true; }

 protected:
  void update() override;
  void onDisable() override;

 private:
  /// Angle of screen point `p` about the wheel's centre (degrees, counter-clockwise), or false
  /// when it is too close to the centre to tell.
  bool fingerAngle(const bp::Vec2& p, float& degrees) const;
  /// Turns the wheel's object to the wheel's angle.
  void showAngle();
  int pointer_ = -1;
  float angle_ = 0.0f;
  float lastFinger_ = 0.0f;
  bool haveFinger_ = false;
};
