/*
 * Works out world values by recursing up the parents, and turns world values given to the setters
 * into the local ones that are stored. No world value is cached, so a parent's change shows in its
 * children on the next read. The setters end in moved(), which renews the stamp that placeStamp
 * compares up the chain.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"

namespace bp {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  if (!p) return localPosition_;
  return p->transformPoint(localPosition_);
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

uint64_t Transform::placeStamp() const {
  // Own stamp 5 under a parent stamped 9 gives 9; a later move of either takes a higher number
  // from the shared counter.
  uint64_t stamp = stamp_;
  for (const Transform* p = parent(); p; p = p->parent())
    stamp = std::max(stamp, p->stamp_);
  return stamp;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& world) {
  const Transform* p = parent();
  localPosition_ = p ? p->inverseTransformPoint(world) : world;
  moved();
}

void Transform::setRotation(const Quat& world) {
  const Transform* p = parent();
  // rotation() puts the parent's turn on the left, so its inverse goes there too.
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  moved();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  // Scale, turn, then shift, as in localToWorldMatrix: x = 1 at scale 2, unturned, with offset 5
  // gives 7.
  Vec3 p = localRotation_ * (local * localScale_) + localPosition_;
  const Transform* par = parent();
  return par ? par->transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  const Transform* par = parent();
  // The outermost parent is undone first, then this transform's shift, turn and scale.
  Vec3 p = par ? par->inverseTransformPoint(world) : world;
  p = glm::inverse(localRotation_) * (p - localPosition_);
  // A zero scale flattens its axis, so the coordinate is lost; 0 avoids the division.
  return {localScale_.x != 0 ? p.x / localScale_.x : 0.0f,
          localScale_.y != 0 ? p.y / localScale_.y : 0.0f,
          localScale_.z != 0 ? p.z / localScale_.z : 0.0f};
}

Vec3 Transform::inverseTransformDirection(const Vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::rotate(const Vec3& axis, float degrees, bool local) {
  const Quat q = angleAxis(degrees, axis);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (local)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  // Within 1e-6 units there is no usable direction, so the rotation stays.
  if (glm::dot(d, d) < 1e-12f) return;
  setRotation(lookRotation(d, up));
}

}  // namespace bp
