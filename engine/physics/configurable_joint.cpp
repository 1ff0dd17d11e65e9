/*
 * Registers a joint with the scene's PhysicsWorld and writes its motion and limit fields into the
 * Bullet constraint held there. The constraint is looked up through the world on each use and not
 * cached, since the world may rebuild it. Until it exists, applyLimits() changes nothing and
 * currentAngles() returns zeros.
 */
#include "engine/physics/configurable_joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace bp {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;
constexpr float kMaxY = 85.0f;
}  // namespace

void ConfigurableJoint::onEnable() {
  PhysicsWorld::of(scene()).addJoint(*this);
}

void ConfigurableJoint::onDisable() {
  if (auto* w = scene().findSystem<PhysicsWorld>()) w->removeJoint(*this);
}

RigidBody* ConfigurableJoint::body() const {
  return gameObject().getComponent<RigidBody>();
}

btGeneric6DofSpring2Constraint* ConfigurableJoint::constraint() const {
  const PhysicsWorld* w = scene().findSystem<PhysicsWorld>();
  return w ? w->constraintOf(*this) : nullptr;
}

bool ConfigurableJoint::built() const {
  return constraint() != nullptr;
}

void ConfigurableJoint::applyLimits() {
  btGeneric6DofSpring2Constraint* c = constraint();
  if (!c) return;
  // Bullet reads equal limits as locked and a lower limit above the upper as free, hence 1, -1.
  // Axes 0 to 2 are the linear ones, 3 to 5 the angular ones.
  auto linear = [&](int axis, JointMotion m) {
    if (m == JointMotion::Locked)
      c->setLimit(axis, 0, 0);
    else if (m == JointMotion::Limited)
      c->setLimit(axis, -std::abs(linearLimit), std::abs(linearLimit));
    else
      c->setLimit(axis, 1, -1);
  };
  linear(0, xMotion);
  linear(1, yMotion);
  linear(2, zMotion);
  // Limits given in swapped order are sorted, so low 30 and high -30 still mean -30 to 30 degrees.
  auto angular = [&](int axis, JointMotion m, float lo, float hi) {
    if (m == JointMotion::Locked)
      c->setLimit(axis + 3, 0, 0);
    else if (m == JointMotion::Limited)
      c->setLimit(axis + 3, std::min(lo, hi) * kDeg, std::max(lo, hi) * kDeg);
    else
      c->setLimit(axis + 3, 1, -1);
  };
  angular(0, angularXMotion, lowAngularXLimit, highAngularXLimit);
  float y = std::abs(angularYLimit);
  if (y > kMaxY) {
    log::warn("{}: ConfigurableJoint.angularYLimit {} is capped at {} degrees", gameObject().path(),
              angularYLimit, kMaxY);
    y = kMaxY;
  }
  // The middle rotation axis cannot turn past 90 degrees: a free Y is limited to the cap.
  if (angularYMotion == JointMotion::Free)
    angular(1, JointMotion::Limited, -kMaxY, kMaxY);
  else
    angular(1, angularYMotion, -y, y);
  angular(2, angularZMotion, -std::abs(angularZLimit), std::abs(angularZLimit));
  // A sleeping body is not simulated, so both are woken for the new limits to act.
  if (RigidBody* a = body(); a && a->bulletBody()) a->bulletBody()->activate(true);
  if (connectedBody && connectedBody->bulletBody()) connectedBody->bulletBody()->activate(true);
}

Vec3 ConfigurableJoint::currentAngles() const {
  btGeneric6DofSpring2Constraint* c = constraint();
  if (!c) return Vec3(0);
  // getAngle() returns values stored by the last calculation, so they are first refreshed from the
  // bodies' present poses.
  c->calculateTransforms();
  return {c->getAngle(0) / kDeg, c->getAngle(1) / kDeg, c->getAngle(2) / kDeg};
}

}  // namespace bp
