// Transform: position, rotation and scale of a GameObject relative to its parent.
//
// Every GameObject owns exactly one Transform (obj.transform()); it is never created or
// destroyed on its own. World values are computed from the parent chain on each call, so
// prefer local values in tight loops. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace bp {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  /// Parent transform, or nullptr for a root object.
  Transform* parent() const;

  /// \name Local values (relative to the parent)
  ///@{
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    moved();
  }
  void setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    moved();
  }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    moved();
  }
  /// Local Euler angles in degrees.
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) {
    localRotation_ = quatFromEuler(degrees);
    moved();
  }
  ///@}

  /// \name World values
  ///@{
  Vec3 position() const;
  Quat rotation() const;
  /// Product of the scales up the chain (ignores skew).
  Vec3 lossyScale() const;
  void setPosition(const Vec3& world);
  void setRotation(const Quat& world);
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
  /// Sets world position and rotation in one call.
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  ///@}

  /// \name Directions and conversions
  ///@{
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(const Vec3& world) const;
  ///@}

  /// Rotates by `degrees` about `axis`, in local space when `local` (the default) else world.
  void rotate(const Vec3& axis, float degrees, bool local = true);
  /// Moves by `delta` in world space.
  void translate(const Vec3& delta) { setPosition(position() + delta); }
  /// Turns so that forward points at `target`.
  void lookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

  /// A number that grows whenever this transform or one above it is set or re-parented: equal
  /// stamps mean an unchanged place in the world, without computing it (a walk up the parents,
  /// one load each). The physics step skips bodies and colliders that did not move this way.
  uint64_t placeStamp() const;
  /// Records a change made to the transform from outside its setters (a new parent).
  void moved() { stamp_ = ++lastStamp_; }

 private:
  // The stamp of the last change of any transform: stamps only grow, so the largest stamp up a
  // chain grows with any change along it.
  static inline uint64_t lastStamp_ = 0;
  uint64_t stamp_ = 0;
  GameObject& owner_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
};

}  // namespace bp
