/*
 * Carries motion requests from game code to a Bullet body that may not exist yet. While body_ is
 * null, velocities and sleep are stored, and applyRequests writes them once there is a body.
 * Continuous forces and torques gather in pending sums that applyStepForces hands over together
 * with the constant ones, whereas impulses on a built body change its velocity at once. A new
 * mass, centre of mass or kinematic state marks a registered body dirty in its PhysicsWorld.
 * preStepPointVelocity relies on rememberPreStep having run before the step.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace bp {

RigidBody::~RigidBody() = default;

PhysicsWorld* RigidBody::world() const {
  return scene().findSystem<PhysicsWorld>();
}

void RigidBody::onEnable() {
  PhysicsWorld::of(scene()).addBody(*this);
}

void RigidBody::onDisable() {
  if (auto* w = world()) w->removeBody(*this);
}

Vec3 RigidBody::velocity() const {
  if (body_) return toVec(body_->getLinearVelocity());
  return hasPendingVelocity_ ? pendingVelocity_ : Vec3(0);
}

void RigidBody::setVelocity(const Vec3& v) {
  if (body_) {
    body_->setLinearVelocity(toBt(v));
    // A zero velocity does not wake the body, so a resting one can be cleared without disturbing
    // its sleep.
    if (v != Vec3(0)) body_->activate(true);
  } else {
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (body_) return toVec(body_->getAngularVelocity());
  return hasPendingAngular_ ? pendingAngular_ : Vec3(0);
}

void RigidBody::setAngularVelocity(const Vec3& w) {
  if (body_) {
    body_->setAngularVelocity(toBt(w));
    if (w != Vec3(0)) body_->activate(true);
  } else {
    pendingAngular_ = w;
    hasPendingAngular_ = true;
  }
}

Vec3 RigidBody::pointVelocity(const Vec3& p) const {
  if (!body_) return velocity();
  // Bullet wants the point as an offset from the centre of mass, in world axes, not as a world
  // position.
  return toVec(body_->getVelocityInLocalPoint(toBt(p) - body_->getCenterOfMassPosition()));
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (body_) return toVec(body_->getCenterOfMassPosition());
  return transform().position() + transform().rotation() * comLocal_;
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += f;
      break;
    case ForceMode::Acceleration:
      // The sum is in newtons, so an acceleration is scaled by the mass at the time of the call: 3
      // m/s² on 2 kg adds 6 N.
      pendingForce_ += f * mass;
      break;
    case ForceMode::Impulse:
      if (body_)
        body_->applyCentralImpulse(toBt(f));
      else
        setVelocity(velocity() + f / mass);
      break;
    case ForceMode::VelocityChange:
      if (body_)
        body_->setLinearVelocity(body_->getLinearVelocity() + toBt(f));
      else
        setVelocity(velocity() + f);
      break;
  }
  if (body_) body_->activate(true);
}

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      pendingTorque_ += t;
      break;
    case ForceMode::Acceleration:
      if (body_) {
        const btVector3 inv = body_->getInvInertiaDiagLocal();
        // Bullet stores inverse inertia, with 0 for an axis that cannot turn; that axis gets 0
        // here instead of a division by zero. An inverse of 0.5 gives an inertia of 2.
        const btVector3 inertia(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0,
                                inv.z() ? 1 / inv.z() : 0);
        const btMatrix3x3& R = body_->getWorldTransform().getBasis();
        // The inertia is diagonal only in the body's own axes, so the vector is turned into them,
        // scaled per axis and turned back to world axes.
        pendingTorque_ += toVec(R * (inertia * (R.transpose() * toBt(t))));
      }
      break;
    case ForceMode::Impulse:
      if (body_) body_->applyTorqueImpulse(toBt(t));
      break;
    case ForceMode::VelocityChange:
      if (body_)
        body_->setAngularVelocity(body_->getAngularVelocity() + toBt(t));
      else
        setAngularVelocity(angularVelocity() + t);
      break;
  }
  if (body_) body_->activate(true);
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  const Vec3 torque = glm::cross(p - worldCenterOfMass(), f);
  addForce(f, mode);
  addTorque(torque, mode == ForceMode::Acceleration ? ForceMode::Force : mode);
}

void RigidBody::setKinematic(bool kinematic) {
  if (kinematic == isKinematic) return;
  isKinematic = kinematic;
  pendingVelocity_ = Vec3(0);
  pendingAngular_ = Vec3(0);
  // The zeros count as requests: with the flags down, applyRequests would write no velocity at
  // all.
  hasPendingVelocity_ = hasPendingAngular_ = true;
  hasKinematicTarget_ = false;
  if (auto* w = world(); w && registered_) w->markDirty(*this);
}

void RigidBody::setUseGravity(bool on) {
  useGravity = on;
  if (!body_) return;
  if (on) {
    body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    if (auto* w = world()) body_->setGravity(toBt(w->gravity()));
  } else {
    // Both steps are needed: the flag keeps the Bullet world from assigning its gravity to the
    // body again, and the zero replaces the gravity the body already holds.
    body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body_->setGravity(btVector3(0, 0, 0));
  }
  body_->activate(true);
}

void RigidBody::setCenterOfMass(const Vec3& local) {
  centerOfMass = local;
  automaticCenterOfMass = false;
  if (auto* w = world(); w && registered_) w->markDirty(*this);
}

void RigidBody::setMass(float kg) {
  // Written as a negated comparison so that NaN is refused along with zero and negative masses.
  if (!(kg > 0.0f)) {
    log::warn("{}: Rigidbody mass must be > 0 kg, not {}; kept {}", gameObject().path(), kg, mass);
    return;
  }
  mass = kg;
  if (auto* w = world(); w && registered_) w->markDirty(*this);
}

void RigidBody::movePosition(const Vec3& p) {
  if (!isKinematic) {
    if (!warnedMove_)
      log::warn("{}: movePosition on a dynamic Rigidbody teleports it", gameObject().path());
    warnedMove_ = true;
    transform().setPosition(p);
    return;
  }
  // The first move of a step fills in the other half of the pose from the Transform. A later call
  // leaves that half alone, so movePosition and moveRotation combine in either order.
  if (!hasKinematicTarget_) kinematicRotation_ = rotation();
  kinematicPosition_ = p;
  hasKinematicTarget_ = true;
}

void RigidBody::moveRotation(const Quat& q) {
  if (!isKinematic) {
    if (!warnedMove_)
      log::warn("{}: moveRotation on a dynamic Rigidbody teleports it", gameObject().path());
    warnedMove_ = true;
    transform().setRotation(q);
    return;
  }
  if (!hasKinematicTarget_) kinematicPosition_ = position();
  kinematicRotation_ = glm::normalize(q);
  hasKinematicTarget_ = true;
}

void RigidBody::sleep() {
  if (!body_) {
    sleepRequested_ = true;
    return;
  }
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  // Forcing the state overrides even a body set never to deactivate, which the plain setter would
  // leave as it is.
  if (!isKinematic) body_->forceActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
  sleepRequested_ = false;
  if (body_) body_->activate(true);
}

bool RigidBody::isSleeping() const {
  if (!body_) return sleepRequested_;
  return body_->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::keepVelocities() {
  if (!body_) return;
  pendingVelocity_ = toVec(body_->getLinearVelocity());
  pendingAngular_ = toVec(body_->getAngularVelocity());
  hasPendingVelocity_ = hasPendingAngular_ = true;
}

// Sleep comes last because sleep() zeroes the velocities written just before it. A kinematic body
// discards its velocity requests, so they cannot reappear when it turns dynamic.
void RigidBody::applyRequests() {
  if (!isKinematic) {
    if (hasPendingVelocity_) body_->setLinearVelocity(toBt(pendingVelocity_));
    if (hasPendingAngular_) body_->setAngularVelocity(toBt(pendingAngular_));
  }
  hasPendingVelocity_ = hasPendingAngular_ = false;
  pendingVelocity_ = pendingAngular_ = Vec3(0);
  if (sleepRequested_) {
    sleepRequested_ = false;
    sleep();
  }
}

bool RigidBody::takeKinematicTarget(btRigidBody& body) {
  const bool move = hasKinematicTarget_ && isKinematic;
  // Cleared even when the body is no longer kinematic, so an old target cannot be used later.
  hasKinematicTarget_ = false;
  if (move)
    body.setWorldTransform(
        toBt(kinematicPosition_ + kinematicRotation_ * comLocal_, kinematicRotation_));
  return move;
}

void RigidBody::applyStepForces() {
  if (!body_ || isKinematic) return;
  const Vec3 f = pendingForce_ + constantForce;
  const Vec3 tq = pendingTorque_ + constantTorque;
  if (f != Vec3(0)) {
    body_->applyCentralForce(toBt(f));
    body_->activate(true);
  }
  if (tq != Vec3(0)) {
    body_->applyTorque(toBt(tq));
    body_->activate(true);
  }
  // Only the added forces are used up; the constant ones join again at the next step.
  pendingForce_ = pendingTorque_ = Vec3(0);
}

void RigidBody::rememberPreStep() {
  if (!body_) return;
  // Bullet stops a sleeping body (its velocities are zero), and the point velocity of a body
  // without any does not depend on its centre.
  if (!body_->isActive()) {
    preVelocity_ = preAngular_ = Vec3(0);
    return;
  }
  preVelocity_ = toVec(body_->getLinearVelocity());
  preAngular_ = toVec(body_->getAngularVelocity());
  preCom_ = toVec(body_->getCenterOfMassPosition());
}

Vec3 RigidBody::preStepPointVelocity(const Vec3& p) const {
  if (!body_) return Vec3(0);
  // Linear velocity plus spin times lever arm: moving at (1, 0, 0) and turning at (0, 0, 2), a
  // point 0.5 m along x from the centre moves at (1, 1, 0).
  return preVelocity_ + glm::cross(preAngular_, p - preCom_);
}

Vec3 RigidBody::position() const {
  return transform().position();
}
Quat RigidBody::rotation() const {
  return transform().rotation();
}

}  // namespace bp
