// What the engine keeps on each Bullet collision object (internal to engine/physics): its
// userIndex says what its userPointer is, userIndex2 holds the collision layer.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace bp {

/// What a collision object's userPointer is.
enum class ObjectKind : int { None = 0, Body = 1, Collider = 2 };

inline void setKind(btCollisionObject& o, ObjectKind kind) {
  o.setUserIndex(static_cast<int>(kind));
}
inline ObjectKind kindOf(const btCollisionObject& o) {
  return static_cast<ObjectKind>(o.getUserIndex());
}
/// Triggers report overlaps and push nothing.
inline bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace bp
