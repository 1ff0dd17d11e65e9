// RigidBody: makes its object move by physics.
//
// The body's shape is the compound of the colliders on its object and on descendants that have
// no body of their own. After each step the body writes its pose to the object's Transform;
// setting the Transform's position or rotation from game code teleports the body at the start
// of the next step and clears its velocities. The body exists in the scene's PhysicsWorld while
// it is active and enabled; it is created lazily, so setters called before the first step are
// kept and applied then. Main thread only; never call from inside a listener of another world.
//
// Units: metres, seconds, kilograms; angular velocities are radians per second.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class btRigidBody;

namespace bp {

class Collider;
class PhysicsWorld;
class WheelCollider;

/// How addForce interprets its vector.
enum class ForceMode {
  Force,           ///< newtons, applied over the step
  Impulse,         ///< newton-seconds, at once
  Acceleration,    ///< m/s², over the step, ignoring mass
  VelocityChange,  ///< m/s, at once, ignoring mass
};

class RigidBody : public Component {
 public:
  /// Kilograms (> 0).
  float mass = 1.0f;
  /// Linear drag per second: velocity shrinks by the factor 1 / (1 + drag * dt) each step.
  float drag = 0.0f;
  /// Angular drag per second, same rule.
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Moved only by movePosition/moveRotation or its Transform; pushes dynamic bodies.
  bool isKinematic = false;
  /// Centre of mass in the object's local space; used when automaticCenterOfMass is false.
  Vec3 centerOfMass{0};
  /// Take the centre of mass from the colliders' volumes (true unless centerOfMass is set).
  bool automaticCenterOfMass = true;
  /// Force (N, world) applied every step, like a constant-force component.
  Vec3 constantForce{0};
  /// Torque (N·m, world) applied every step.
  Vec3 constantTorque{0};

  static void describe(TypeBuilder<RigidBody>& t) {
    t.field("mass", &RigidBody::mass, unit::kg, "mass of the body (more than 0)")
        .field("drag", &RigidBody::drag, unit::per_s,
               "slows moving: speed shrinks by 1 / (1 + drag × step time) each step")
        .field("angularDrag", &RigidBody::angularDrag, unit::per_s,
               "slows turning by the same rule")
        .field("useGravity", &RigidBody::useGravity, "gravity pulls the body")
        .field("isKinematic", &RigidBody::isKinematic,
               "moved only by its Transform or by scripts; pushes other bodies but is not pushed")
        .field(
            "centerOfMass", &RigidBody::centerOfMass, unit::m,
            "centre of mass in the object's local space, used when automaticCenterOfMass is false")
        .field("automaticCenterOfMass", &RigidBody::automaticCenterOfMass,
               "take the centre of mass from the colliders' volumes")
        .field("constantForce", &RigidBody::constantForce, unit::N,
               "force in world axes applied every step")
        .field("constantTorque", &RigidBody::constantTorque, unit::N_m,
               "torque in world axes applied every step")
        .op("Sleep", &RigidBody::sleep)
        .op("WakeUp", &RigidBody::wakeUp)
        .op("SetKinematic", &RigidBody::setKinematic)
        .op("SetUseGravity", &RigidBody::setUseGravity);
  }

  ~RigidBody() override;

  // Velocities. Setting them wakes the body. On a kinematic body they read what the last
  // movePosition/moveRotation implied.
  /// Linear velocity (m/s, world).
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  /// Angular velocity (rad/s, world).
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  /// Velocity of the body's material at world point `p` (m/s).
  Vec3 pointVelocity(const Vec3& p) const;

  // Forces act on dynamic bodies only and wake them. Force and Acceleration modes accumulate
  // until the next step.
  void addForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  /// Force at a world point: adds the torque (p - centre of mass) × f.
  void addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  // Switches. Kinematic on stops the body dead (velocities cleared); off lets it fall again
  // from rest. Gravity off keeps the current velocity.
  void setKinematic(bool kinematic);
  void setUseGravity(bool on);
  /// Sets the centre of mass (local) and turns automaticCenterOfMass off.
  void setCenterOfMass(const Vec3& local);
  /// Centre of mass in world space.
  Vec3 worldCenterOfMass() const;
  void setMass(float kg);

  // Kinematic motion: the body reaches the pose at the next step, with the velocity that
  // implies, so it pushes what it meets. On a dynamic body these teleport (and log once).
  void movePosition(const Vec3& world);
  void moveRotation(const Quat& world);

  // Sleep: a body at rest falls asleep by itself; sleeping bodies cost nothing until touched.
  void sleep();
  void wakeUp();
  bool isSleeping() const;

  /// World pose of the body's object (its Transform's).
  Vec3 position() const;
  Quat rotation() const;

  /// The Bullet body, or nullptr before the world has built it (tests and benchmarks).
  btRigidBody* bulletBody() const { return body_; }
  /// Wheels attached to this body, in creation order.
  const std::vector<WheelCollider*>& wheels() const { return wheels_; }
  /// Colliders forming the body's shape, in child order.
  const std::vector<Collider*>& colliders() const { return parts_; }
  /// Offset of the centre of mass from the object's position, in the object's rotated frame
  /// (metres, scale included); valid once the world has built the body.
  Vec3 centerOfMassOffset() const { return comLocal_; }
  /// Force (N, world) added with addForce since the last step, applied at the next one.
  Vec3 pendingForce() const { return pendingForce_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // The world builds, steps and tears down the Bullet body: it owns the block of state below
  // and hands the body's own requests over through the functions after it.
  friend class PhysicsWorld;
  PhysicsWorld* world() const;

  // ---- Owned by the PhysicsWorld ----
  uint64_t serial_ = 0;
  btRigidBody* body_ = nullptr;
  class btCompoundShape* compound_ = nullptr;
  std::vector<Collider*> parts_;
  std::vector<Collider*> triggers_;
  std::vector<WheelCollider*> wheels_;
  // Local pose of the centre of mass frame relative to the object (unscaled offset).
  Vec3 comLocal_{0};
  // Pose written to the Transform by the last sync; a difference means a teleport.
  Vec3 syncedPosition_{0};
  Quat syncedRotation_{1, 0, 0, 0};
  // The transform's placeStamp() when the pose above was last known to match it.
  uint64_t syncedStamp_ = ~uint64_t{0};
  bool synced_ = false;
  bool dirty_ = true;
  bool registered_ = false;
  int version_ = 0;

  // ---- The body's own requests, kept until the next step or until the Bullet body exists ----
  Vec3 pendingVelocity_{0};
  Vec3 pendingAngular_{0};
  bool hasPendingVelocity_ = false;
  bool hasPendingAngular_ = false;
  Vec3 pendingForce_{0};
  Vec3 pendingTorque_{0};
  bool hasKinematicTarget_ = false;
  Vec3 kinematicPosition_{0};
  Quat kinematicRotation_{1, 0, 0, 0};
  // Velocities before the last step (for impact speeds).
  Vec3 preVelocity_{0};
  Vec3 preAngular_{0};
  Vec3 preCom_{0};
  bool warnedMove_ = false;
  bool sleepRequested_ = false;

  // ---- Hand-over with the world ----
  /// The Bullet body is about to go: its velocities are kept for the rebuilt one.
  void keepVelocities();
  /// The Bullet body `body_` was just built: gives it the velocities and sleep asked for.
  void applyRequests();
  /// Moves a kinematic body to its movePosition/moveRotation target; false when none.
  bool takeKinematicTarget(btRigidBody& body);
  /// Applies the forces and torques of this step (addForce plus the constant ones).
  void applyStepForces();
  /// Remembers the velocities before a step.
  void rememberPreStep();
  /// Velocity (m/s) of the body's material at world point `p` before the last step.
  Vec3 preStepPointVelocity(const Vec3& p) const;
};

}  // namespace bp

BP_ENUM_NAMES(bp::ForceMode, {"Force", 0}, {"Impulse", 1}, {"Acceleration", 2},
              {"VelocityChange", 3});
