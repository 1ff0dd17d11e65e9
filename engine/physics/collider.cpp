/*
 * Keeps a collider in the scene's PhysicsWorld while it is enabled, and turns box, sphere and
 * capsule fields into Bullet shapes. createShape() and volume() both take the scale from the
 * caller and drop its sign, so a mirrored object gets the same shape as an unmirrored one. Fields
 * changed later reach the shape through refresh(), which marks the collider dirty in the world.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace bp {
namespace {
constexpr float kMinExtent = 1e-4f;
float maxAbs(const Vec3& s) {
  return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}
}  // namespace

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::onEnable() {
  PhysicsWorld::of(scene()).addCollider(*this);
}

void Collider::onDisable() {
  if (auto* w = scene().findSystem<PhysicsWorld>()) w->removeCollider(*this);
}

void Collider::refresh() {
  // Does nothing until the world has registered the collider.
  if (registered_)
    if (auto* w = scene().findSystem<PhysicsWorld>()) w->markDirty(*this);
}

std::unique_ptr<btCollisionShape> BoxCollider::createShape(const Vec3& scale) {
  Vec3 half = glm::abs(size * scale) * 0.5f;
  half = glm::max(half, Vec3(kMinExtent));
  auto s = std::make_unique<btBoxShape>(toBt(half));
  // The margin is at most half the thinnest half-extent: a plate 0.04 m thick has half 0.02 and
  // gets 0.01 instead of 0.04.
  s->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
  return s;
}

float BoxCollider::volume(const Vec3& scale) const {
  const Vec3 e = glm::abs(size * scale);
  return e.x * e.y * e.z;
}

std::unique_ptr<btCollisionShape> SphereCollider::createShape(const Vec3& scale) {
  return std::make_unique<btSphereShape>(std::max(kMinExtent, std::abs(radius) * maxAbs(scale)));
}

float SphereCollider::volume(const Vec3& scale) const {
  const float r = std::abs(radius) * maxAbs(scale);
  return 4.18879f * r * r * r;
}

std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(const Vec3& scale) {
  const int axis = std::clamp(direction, 0, 2);
  const float along = std::abs(scale[axis]);
  const float across = axis == 0   ? std::max(std::abs(scale.y), std::abs(scale.z))
                       : axis == 1 ? std::max(std::abs(scale.x), std::abs(scale.z))
                                   : std::max(std::abs(scale.x), std::abs(scale.y));
  const float r = std::max(kMinExtent, std::abs(radius) * across);
  // Bullet wants the length between the cap centres, so both caps come off the height: radius 0.5
  // and height 2 at scale 1 leave 1. A height shorter than the two caps leaves 0, which is a
  // sphere.
  const float cyl = std::max(0.0f, std::abs(height) * along - 2.0f * r);
  if (direction < 0 || direction > 2)
    log::warn("{}: CapsuleCollider.direction {} is not 0, 1 or 2; using {}", gameObject().path(),
              direction, axis);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
  return std::make_unique<btCapsuleShape>(r, cyl);
}

float CapsuleCollider::volume(const Vec3& scale) const {
  const float r = std::abs(radius) * maxAbs(scale);
  const float cyl = std::max(0.0f, std::abs(height) * maxAbs(scale) - 2.0f * r);
  // Cylinder plus the two half-sphere caps, which make one full sphere.
  return 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
}

}  // namespace bp
