// Contact and trigger notifications of the physics world.
//
// After each physics step the world compares the touching pairs with those of the previous step
// and calls the listeners on the objects involved: a component receives them by deriving from
// CollisionListener and/or TriggerListener. Per pair, the events go to the listeners on the
// collider's object and, when different, on its rigid body's object; first the side of the
// collider created first, then the other. Pairs are delivered in the order their colliders were
// created. A listener may destroy or deactivate any object: later deliveries to objects that are
// gone, pending destruction or inactive are skipped. Deactivating or disabling a collider or
// body ends its pairs at once, and the other side receives the exit.
//
// The references handed to a listener are valid during the call only; do not keep them.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace bp {

class Collider;
class GameObject;
class RigidBody;

struct ContactPoint {
  /// World position (metres), midway between the two surfaces.
  Vec3 point{0};
  /// Unit normal pointing from the other collider toward the receiving one.
  Vec3 normal{0, 1, 0};
  /// Signed distance between the surfaces (negative when penetrating), metres.
  float separation = 0.0f;
};

/// One side's view of a touching pair: `collider` is always the OTHER collider.
struct Collision {
  Collider* collider = nullptr;
  /// The other collider's rigid body, or nullptr for a static collider.
  RigidBody* rigidbody = nullptr;
  GameObject* gameObject = nullptr;
  /// The receiving collider.
  Collider* thisCollider = nullptr;
  /// Contact points of the step (may be empty in exit events).
  std::vector<ContactPoint> contacts;
  /// Velocity of this side minus the other's at the first contact, before the step (m/s).
  Vec3 relativeVelocity{0};
  /// Speed along the contact normal at which the two approached, before the step (m/s, >= 0).
  float impactSpeed = 0.0f;
};

class CollisionListener {
 public:
  virtual ~CollisionListener() = default;
  /// First step in which the two colliders touch.
  virtual void onCollisionEnter(const Collision& /*c*/) {}
  /// Every later step while they keep touching.
  virtual void onCollisionStay(const Collision& /*c*/) {}
  /// First step in which they no longer touch (or one of them was disabled or removed).
  virtual void onCollisionExit(const Collision& /*c*/) {}
};

class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  /// `other` overlaps a trigger of this object, or this object's collider overlaps trigger
  /// `other`, for the first step.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
};

}  // namespace bp
