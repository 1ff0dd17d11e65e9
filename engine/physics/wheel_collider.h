// WheelCollider: a raycast suspension wheel on a rigid body.
//
// Put it on a child object of the car body, at the top of the wheel's suspension travel: the
// wheel hangs `suspensionDistance` below that point (along the body's down) at full extension.
// Each step, before the world moves the bodies, the wheel casts a ray down, pushes the body up
// with its spring and damper and applies tyre forces at the contact. The tyre model is made for
// precise low-speed driving: the contact point's sideways velocity is removed (up to the
// sideways friction limit) and a braking wheel holds its contact still (up to the brake and
// forward friction limits), with gravity taken into account, so a braked car on a slope stays
// where it is. The wheels of one body are solved together.
//
// The wheel's own object does not move; read worldPose() to place the visible tyre.
// Inputs (motorTorque, brakeTorque, steerAngle) are read at each step; set them in fixedUpdate.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class Collider;
class RigidBody;

/// Where and how a grounded wheel touches the ground.
struct WheelHit {
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  /// Direction the tyre rolls in (world, along the ground).
  Vec3 forwardDir{0, 0, 1};
  Vec3 sidewaysDir{1, 0, 0};
  /// Suspension force (newtons).
  float force = 0.0f;
  /// Contact velocity along forwardDir minus the wheel's rolling speed (m/s).
  float forwardSlip = 0.0f;
  /// Contact velocity along sidewaysDir before friction (m/s).
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;
};

class WheelCollider : public Component {
 public:
  /// Metres.
  float radius = 0.35f;
  /// Wheel mass (kg), for the spin of a wheel that is off the ground.
  float wheelMass = 20.0f;
  /// Suspension travel (metres).
  float suspensionDistance = 0.2f;
  /// Spring rate (N/m); the spring is relaxed at full extension.
  float spring = 35000.0f;
  /// Damper rate (N·s/m).
  float damper = 4500.0f;
  /// Friction coefficient along the rolling direction (drive and brakes).
  float forwardFriction = 1.0f;
  /// Friction coefficient across the rolling direction.
  float sidewaysFriction = 1.0f;
  /// Rolling resistance as a share of the load.
  float rollingResistance = 0.015f;

  /// Drive torque (N·m, positive drives forward).
  float motorTorque = 0.0f;
  /// Brake torque (N·m, >= 0).
  float brakeTorque = 0.0f;
  /// Steering angle (degrees, positive turns toward +X).
  float steerAngle = 0.0f;

  static void describe(TypeBuilder<WheelCollider>& t) {
    t.field("radius", &WheelCollider::radius, unit::m, "tyre radius")
        .field("wheelMass", &WheelCollider::wheelMass, unit::kg,
               "wheel mass, for the spin of a wheel off the ground")
        .field("suspensionDistance", &WheelCollider::suspensionDistance, unit::m,
               "suspension travel")
        .field("spring", &WheelCollider::spring, unit::N_per_m,
               "spring rate; the spring is relaxed at full extension")
        .field("damper", &WheelCollider::damper, unit::N_s_per_m, "damper rate")
        .field("forwardFriction", &WheelCollider::forwardFriction,
               "grip along the rolling direction (drive and brakes)")
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction,
               "grip across the rolling direction (cornering)")
        .field("rollingResistance", &WheelCollider::rollingResistance, unit::fraction,
               "rolling resistance as a share of the load on the wheel")
        .field("motorTorque", &WheelCollider::motorTorque, unit::N_m,
               "drive torque at start (positive drives forward); set by the car each step")
        .field("brakeTorque", &WheelCollider::brakeTorque, unit::N_m,
               "brake torque at start; set by the car each step")
        .field("steerAngle", &WheelCollider::steerAngle, unit::deg,
               "steering angle at start (positive turns toward +X); set by the car each step");
  }

  /// Centre and rotation of the visible wheel (steer and spin included), as of the last step.
  void worldPose(Vec3& position, Quat& rotation) const;
  /// Revolutions per minute (positive rolling forward).
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  /// The contact of the last step; false (and `hit` untouched) when not grounded.
  bool getGroundHit(WheelHit& hit) const;
  /// Current suspension length (metres, 0 = fully compressed).
  float suspensionLength() const { return length_; }
  /// The body the wheel belongs to, or nullptr when it has none.
  RigidBody* attachedRigidbody() const { return body_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // The solver (wheel_solver.h) hangs the wheel on its body for the world and runs it each
  // step: it writes every member below; the wheel itself only reads them.
  friend struct WheelSolver;
  RigidBody* body_ = nullptr;
  Vec3 anchorLocal_{0};  // suspension top in the body's object frame (scaled)
  Quat rotLocal_{1, 0, 0, 0};
  bool grounded_ = false;
  float length_ = 0.0f;
  float rpm_ = 0.0f;
  float spin_ = 0.0f;   // radians
  float omega_ = 0.0f;  // rad/s
  WheelHit hit_;
  float lastMotor_ = 0.0f, lastBrake_ = 0.0f, lastSteer_ = 0.0f;
  float warmBrake_ = 0.0f, warmSide_ = 0.0f;  // last step's impulses (N·s)
};

}  // namespace bp
