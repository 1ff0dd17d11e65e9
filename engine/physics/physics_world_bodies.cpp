// Building the Bullet objects of a PhysicsWorld: a body's compound from its colliders, static
// colliders and the triggers that ride on bodies, and joints. Called from flush, never during a
// step.
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace bp {

namespace {

// Bodies fall asleep below these speeds (m/s, rad/s) after Bullet's two seconds.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Damping of Bullet (velocity *= (1 - d)^dt) that matches drag (velocity /= 1 + drag * dt).
float bulletDamping(float drag) {
  // Written as a negated test so that NaN gives zero damping too.
  if (!(drag > 0.0f)) return 0.0f;
  // perStep is the factor wanted for one step; raising it to 1 / kStep = 50 gives the factor per
  // second. For drag 1, perStep is 1 / 1.02 = 0.9804, its 50th power about 0.37, and the damping
  // about 0.63. Bullet's (1 - 0.63)^0.02 then returns 0.98.
  const float perStep = 1.0f / (1.0f + drag * PhysicsWorld::kStep);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / PhysicsWorld::kStep), 0.0f, 1.0f);
}

}  // namespace

RigidBody* PhysicsWorld::findBodyFor(const Component& c) const {
  // Starts at the component's own object and climbs, so the nearest body wins. An unregistered
  // body is passed over, which lets its colliders join one higher up.
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->registered_) return rb;
  return nullptr;
}

void PhysicsWorld::destroyBody(RigidBody& b) {
  // Joints go first because their constraints refer to the Bullet body. The velocities are kept
  // while that body still exists, and the part shapes are freed after the body and compound using
  // them. Setting dirty_ does not by itself cause a flush; callers that want a rebuild also set
  // structureDirty_.
  for (JointSlot& j : joints_)
    if (j.builtA == &b || j.builtB == &b) destroyJoint(j);
  for (Collider* t : b.triggers_)
    destroyStatic(*t);
  b.triggers_.clear();
  if (b.body_) {
    b.keepVelocities();
    world_->removeRigidBody(b.body_);
    delete b.body_;
    b.body_ = nullptr;
  }
  delete b.compound_;
  b.compound_ = nullptr;
  for (Collider* c : b.parts_) {
    c->shape_.reset();
    c->childIndex_ = -1;
  }
  b.parts_.clear();
  b.dirty_ = true;
}

void PhysicsWorld::destroyStatic(Collider& c) {
  // A solid collider that is part of a body has no object of its own, so this does nothing and its
  // shape stays with the body.
  if (c.object_) {
    world_->removeCollisionObject(c.object_);
    delete c.object_;
    c.object_ = nullptr;
    c.shape_.reset();
  }
}

void PhysicsWorld::buildStatic(Collider& c) {
  const Transform& t = c.transform();
  const Vec3 scale = t.lossyScale();
  c.shape_ = c.createShape(scale);
  auto* o = new btCollisionObject();
  o->setCollisionShape(c.shape_.get());
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  const Quat q = t.rotation();
  const Vec3 p = t.position() + q * (c.center * scale);
  // Holds the Transform's position, not the offset centre p, because syncTransformsIn compares it
  // with the Transform.
  c.placedPosition_ = t.position();
  c.placedRotation_ = q;
  c.placedScale_ = scale;
  if (RigidBody* b = c.body_) {
    // A trigger riding on a body: kinematic follower placed from the body's object each step.
    flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const Transform& bt = b->transform();
    const Quat bq = glm::inverse(bt.rotation());
    // Stores the trigger's centre in the body's frame. With an unrotated body at (10, 0, 0) and
    // the centre at (10, 1, 2), this is (0, 1, 2), whatever the body does later.
    c.placedPosition_ = bq * (p - bt.position());
    c.placedRotation_ = bq * q;
    b->triggers_.push_back(&c);
  }
  o->setCollisionFlags(flags);
  o->setWorldTransform(toBt(p, q));
  o->setFriction(c.friction);
  o->setRestitution(c.bounciness);
  o->setUserPointer(&c);
  setKind(*o, ObjectKind::Collider);
  o->setUserIndex2(c.gameObject().layer);
  // Bullet skips a pair when both objects are inactive, so a follower that fell asleep would lose
  // its overlap with a sleeping body.
  if (c.body_) o->setActivationState(DISABLE_DEACTIVATION);
  // Flags and layer must be set by now: adding the object can create pairs at once, and the Filter
  // reads both. The wide masks leave the choice to the Filter.
  world_->addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  c.object_ = o;
}

void PhysicsWorld::buildBody(RigidBody& b) {
  destroyBody(b);
  const Transform& bt = b.transform();
  const Vec3 P = bt.position();
  const Quat Q = bt.rotation();
  const Quat Qi = glm::inverse(Q);

  struct Part {
    Collider* c;
    Vec3 lp;
    Quat lq;
    float vol;
  };
  std::vector<Part> parts;
  for (Collider* c : colliders_) {
    if (c->body_ != &b) continue;
    if (c->isTrigger) continue;
    const Transform& ct = c->transform();
    const Vec3 s = ct.lossyScale();
    const Quat cq = ct.rotation();
    const Vec3 cp = ct.position() + cq * (c->center * s);
    parts.push_back({c, Qi * (cp - P), glm::normalize(Qi * cq), c->volume(s)});
  }

  // Centre of mass in the object's rotated frame (scale included).
  Vec3 com(0);
  // Parts are weighted by volume: volumes 1 at x = 0 and 3 at x = 4 give x = 3. With no volume at
  // all the centre falls on the object's origin.
  if (b.automaticCenterOfMass) {
    float total = 0;
    for (const Part& p : parts) {
      com += p.lp * p.vol;
      total += p.vol;
    }
    com = total > 0 ? com / total : Vec3(0);
  } else {
    com = b.centerOfMass * bt.lossyScale();
  }
  b.comLocal_ = com;

  btCollisionShape* shape = nullptr;
  // A lone shape can be used without a compound if it sits on the centre of mass unrotated. The
  // absolute value of w accepts both q and -q, which are the same rotation.
  const bool single = parts.size() == 1 && glm::length(parts[0].lp - com) < 1e-6f &&
                      std::abs(std::abs(parts[0].lq.w) - 1.0f) < 1e-6f;
  if (single) {
    Part& p = parts[0];
    p.c->shape_ = p.c->createShape(p.c->transform().lossyScale());
    p.c->childIndex_ = 0;
    b.parts_.push_back(p.c);
    shape = p.c->shape_.get();
  } else {
    b.compound_ = new btCompoundShape(true, static_cast<int>(parts.size()));
    for (Part& p : parts) {
      p.c->shape_ = p.c->createShape(p.c->transform().lossyScale());
      // The index in parts_ must equal the child index in the compound, so both are appended in
      // the same order.
      p.c->childIndex_ = static_cast<int>(b.parts_.size());
      b.compound_->addChildShape(toBt(p.lp - com, p.lq), p.c->shape_.get());
      b.parts_.push_back(p.c);
    }
    shape = b.compound_;
  }

  // Bullet treats zero mass as immovable, so a dynamic body gets at least 1e-4.
  const float mass = b.isKinematic ? 0.0f : std::max(b.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    // Without parts there is no shape to take inertia from, so a solid sphere of radius 0.5 stands
    // in: mass 10 gives 1 on each axis.
    if (parts.empty())
      inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
    else
      shape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = toBt(P + Q * com, Q);
  info.m_linearDamping = bulletDamping(b.drag);
  info.m_angularDamping = bulletDamping(b.angularDrag);
  info.m_linearSleepingThreshold = kSleepLinear;
  info.m_angularSleepingThreshold = kSleepAngular;
  if (!parts.empty()) {
    // A Bullet body has one surface material, so the collider with the lowest serial decides it
    // for the whole body.
    info.m_friction = parts[0].c->friction;
    info.m_restitution = parts[0].c->bounciness;
  }
  auto* body = new btRigidBody(info);
  body->setUserPointer(&b);
  setKind(*body, ObjectKind::Body);
  body->setUserIndex2(b.gameObject().layer);
  if (b.isKinematic)
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  // Without this flag, addRigidBody and later world gravity changes would give the body gravity
  // again.
  if (!b.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  world_->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!b.useGravity) body->setGravity(btVector3(0, 0, 0));
  if (b.isKinematic) body->setActivationState(DISABLE_DEACTIVATION);
  b.body_ = body;
  b.dirty_ = false;
  ++b.version_;
  b.syncedPosition_ = P;
  b.syncedRotation_ = Q;
  b.synced_ = true;
  b.applyRequests();
  // Triggers riding on the body.
  for (Collider* c : colliders_)
    if (c->body_ == &b && c->isTrigger) buildStatic(*c);
  aabbsStale_ = true;
}

void PhysicsWorld::destroyJoint(JointSlot& s) {
  if (!s.constraint) return;
  world_->removeConstraint(s.constraint.get());
  s.constraint.reset();
  s.builtA = s.builtB = nullptr;
}

void PhysicsWorld::buildJoint(JointSlot& s) {
  destroyJoint(s);
  ConfigurableJoint& j = *s.joint;
  RigidBody* a = j.body();
  // Leaving here keeps the constraint empty, which flush counts as stale, so the joint is tried
  // again in a later flush.
  if (!a || !a->body_) return;
  RigidBody* b = j.connectedBody;
  if (b && (!b->registered_ || !b->body_)) return;
  const Transform& t = j.transform();
  const btTransform frame = toBt(t.transformPoint(j.anchor), t.rotation());
  // Expresses the same world frame in each body's own space, so the joint starts with no offset
  // between its two sides.
  const btTransform inA = a->body_->getWorldTransform().inverse() * frame;
  if (b) {
    const btTransform inB = b->body_->getWorldTransform().inverse() * frame;
    s.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*a->body_, *b->body_, inA, inB, RO_XYZ);
  } else {
    // The fixed body sits at the world origin, so the world frame serves unchanged as its local
    // frame.
    s.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
        *a->body_, btTypedConstraint::getFixedBody(), inA, frame, RO_XYZ);
  }
  s.builtA = a;
  s.builtB = b;
  s.versionA = a->version_;
  s.versionB = b ? b->version_ : -1;
  j.applyLimits();
  // The second argument turns off collisions between the two linked bodies.
  world_->addConstraint(s.constraint.get(), true);
}

}  // namespace bp
