// Colliders: the shapes of physics objects.
//
// A collider on an object with a RigidBody, or on a descendant of it (down to the next object
// with its own RigidBody), is a part of that body's compound shape. A collider with no body on
// itself or an ancestor is static: it never moves by physics, though moving its Transform moves
// it (checked each step). A trigger collider has no contact response: it only reports overlaps
// (TriggerListener, physics_events.h); a trigger under a body follows the body.
//
// Shapes use the object's lossy scale (product of the scales up the hierarchy). Friction and
// bounciness of two touching colliders are multiplied. Colliders join the scene's PhysicsWorld
// when they become active and enabled and leave it when they stop being so; changing a shape
// field at run time needs refresh() to take effect.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class btCollisionObject;
class btCollisionShape;
class btTriangleMesh;

namespace bp {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
 public:
  /// Reports overlaps only; nothing collides with it.
  bool isTrigger = false;
  /// Centre of the shape in the object's local space (metres, before scale).
  Vec3 center{0};
  /// Coulomb friction coefficient (combined by product with the other collider's).
  float friction = 0.6f;
  /// Restitution 0..1 (combined by product).
  float bounciness = 0.0f;

  static void describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger,
            "only reports what enters and leaves it; nothing collides with it")
        .field("center", &Collider::center, unit::m,
               "centre of the shape in the object's local space, before scale")
        .field("friction", &Collider::friction,
               "friction coefficient, multiplied with the other collider's")
        .field("bounciness", &Collider::bounciness, unit::fraction,
               "how much speed a hit gives back, multiplied with the other collider's");
  }

  Collider();
  ~Collider() override;

  /// The body this collider is a part of, or nullptr for a static collider.
  RigidBody* attachedRigidbody() const { return body_; }
  /// Rebuilds the shape after fields changed at run time (cheap for statics; a body's compound
  /// is rebuilt before the next step or query).
  void refresh();

  /// Builds the Bullet shape for a lossy `scale` (internal; used by the world).
  virtual std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) = 0;
  /// Volume of the shape at `scale` (cubic metres), for the automatic centre of mass.
  virtual float volume(const Vec3& scale) const = 0;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  // The world registers the collider, builds its Bullet shape and object and keeps it placed:
  // every member below is the world's bookkeeping (the collider itself only reads body_ and
  // registered_), so the world is a friend rather than the taker of a setter per member.
  friend class PhysicsWorld;
  uint64_t serial_ = 0;
  RigidBody* body_ = nullptr;
  int childIndex_ = -1;
  btCollisionObject* object_ = nullptr;  // own object: statics and triggers
  std::unique_ptr<btCollisionShape> shape_;
  Vec3 placedPosition_{0};
  Quat placedRotation_{1, 0, 0, 0};
  Vec3 placedScale_{1};
  // placeStamp() of the transform (of the body, for a trigger riding on one) when the
  // collision object was last placed from it.
  uint64_t placedStamp_ = ~uint64_t{0};
  bool registered_ = false;
  // Listening components of the object and the body object, valid while the epoch and the
  // two objects' component counts are unchanged.
  std::vector<Component*> listeners_;
  uint64_t listenerEpoch_ = 0;
  size_t listenerCounts_[2] = {0, 0};
};

/// Box of `size` metres (full extents).
class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  static void describe(TypeBuilder<BoxCollider>& t) {
    t.inherit<Collider>().field("size", &BoxCollider::size, unit::m,
                                "full width, height and length of the box, before scale");
  }
  std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) override;
  float volume(const Vec3& scale) const override;
};

/// Sphere of `radius` metres (scaled by the largest scale component).
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void describe(TypeBuilder<SphereCollider>& t) {
    t.inherit<Collider>().field("radius", &SphereCollider::radius, unit::m,
                                "radius of the sphere, scaled by the object's largest scale");
  }
  std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) override;
  float volume(const Vec3& scale) const override;
};

/// Capsule of `radius` and total `height` (metres, caps included) along local axis
/// `direction` (0 X, 1 Y, 2 Z).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  static void describe(TypeBuilder<CapsuleCollider>& t) {
    t.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius, unit::m,
               "radius of the capsule and its round caps")
        .field("height", &CapsuleCollider::height, unit::m,
               "total length along direction, caps included")
        .field("direction", &CapsuleCollider::direction,
               "local axis the capsule lies along: 0 X, 1 Y, 2 Z");
  }
  std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) override;
  float volume(const Vec3& scale) const override;
};

}  // namespace bp
