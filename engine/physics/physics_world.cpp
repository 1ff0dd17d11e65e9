#include "engine/physics/physics_world.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/contact_logger.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/wheel_solver.h"

namespace bp {

// Bodies fall asleep below these speeds (m/s, rad/s) after Bullet's two seconds.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// A new pair counts as touching at this separation; an existing one until Bullet drops it.
constexpr float kTouchEnter = 0.001f;
constexpr float kTouchKeep = 0.02f;

namespace {

bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Damping of Bullet (velocity *= (1 - d)^dt) that matches drag (velocity /= 1 + drag * dt).
float bulletDamping(float drag) {
  if (!(drag > 0.0f)) return 0.0f;
  const float perStep = 1.0f / (1.0f + drag * PhysicsWorld::kStep);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / PhysicsWorld::kStep), 0.0f, 1.0f);
}

void hashBytes(uint64_t& h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
}

void hashVector(uint64_t& h, const btVector3& v) {
  const float f[3] = {v.x(), v.y(), v.z()};
  hashBytes(h, f, sizeof f);
}

}  // namespace

// Broadphase filter: layer pairs, statics, triggers, and a body's own triggers.
class FilterCallback : public btOverlapFilterCallback {
 public:
  explicit FilterCallback(const PhysicsWorld& w) : w_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0 || !o1) return true;
    const int l0 = o0->getUserIndex2(), l1 = o1->getUserIndex2();
    if (l0 >= 0 && l1 >= 0 && !((w_.layerMatrix_[l0] >> l1) & 1u)) return false;
    const bool t0 = isTriggerObject(o0), t1 = isTriggerObject(o1);
    if (t0 && t1) return false;
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() && !t0 && !t1)
      return false;
    const int s0 = o0->getUserIndex3(), s1 = o1->getUserIndex3();
    if (s0 != 0 && s0 == s1) return false;  // a body and its own triggers
    return true;
  }

 private:
  const PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(toBt(gravity_));
  filter_ = std::make_unique<FilterCallback>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), kAllLayers);
  loadLayerRules();
}

PhysicsWorld::~PhysicsWorld() {
  for (ConfigurableJoint* j : joints_)
    destroyJoint(*j);
  for (RigidBody* b : bodies_)
    destroyBody(*b);
  for (Collider* c : colliders_)
    destroyStatic(*c);
}

void PhysicsWorld::loadLayerRules() {
  const std::string path = scene_.engine().assetPath("physics.json");
  std::ifstream in(path);
  if (!in) return;
  nlohmann::json doc;
  try {
    in >> doc;
  } catch (const std::exception& e) {
    log::error("physics.json: not valid JSON ({}); every layer collides with every layer",
               e.what());
    return;
  }
  const auto& ignore = doc.contains("ignore") ? doc["ignore"] : nlohmann::json::array();
  if (!ignore.is_array()) {
    log::error("physics.json: \"ignore\" must be a list of [layer, layer] pairs");
    return;
  }
  const LayerTable& layers = scene_.engine().layers();
  for (size_t i = 0; i < ignore.size(); ++i) {
    const auto& p = ignore[i];
    if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
      log::error("physics.json: ignore[{}] must be two layer names, like [\"Player\", \"Ground\"]",
                 i);
      continue;
    }
    const int a = layers.index(p[0].get<std::string>());
    const int b = layers.index(p[1].get<std::string>());
    if (a < 0 || b < 0) {
      log::error(
          "physics.json: ignore[{}] names an unknown layer '{}' (known layers come from "
          "layers.json)",
          i, a < 0 ? p[0].get<std::string>() : p[1].get<std::string>());
      continue;
    }
    ignoreLayerCollision(a, b, true);
  }
}

void PhysicsWorld::setGravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(toBt(g));
  for (RigidBody* b : bodies_)
    if (b->body_ && b->useGravity) {
      b->body_->setGravity(toBt(g));
      b->body_->activate(true);
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
  return (layerMatrix_[a] >> b) & 1u;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    log::warn("PhysicsWorld: ignoreLayerCollision({}, {}) needs layers 0..31", a, b);
    return;
  }
  if (ignore) {
    layerMatrix_[a] &= ~(1u << b);
    layerMatrix_[b] &= ~(1u << a);
  } else {
    layerMatrix_[a] |= 1u << b;
    layerMatrix_[b] |= 1u << a;
  }
}

std::vector<RigidBody*> PhysicsWorld::bodies() const {
  return bodies_;
}

// ---- Registration ------------------------------------------------------------------------

void PhysicsWorld::addBody(RigidBody& b) {
  if (b.registered_) return;
  if (b.serial_ == 0) b.serial_ = nextSerial_++;
  b.registered_ = true;
  b.dirty_ = true;
  bodies_.push_back(&b);
  std::stable_sort(bodies_.begin(), bodies_.end(),
                   [](const RigidBody* x, const RigidBody* y) { return x->serial_ < y->serial_; });
  structureDirty_ = true;
}

void PhysicsWorld::removeBody(RigidBody& b) {
  if (!b.registered_) return;
  for (Collider* c : colliders_)
    if (c->body_ == &b) endPairsOf(c);
  destroyBody(b);
  for (Collider* c : colliders_)
    if (c->body_ == &b) c->body_ = nullptr;
  for (WheelCollider* w : wheels_)
    if (w->body_ == &b) w->body_ = nullptr;
  b.registered_ = false;
  b.synced_ = false;
  std::erase(bodies_, &b);
  structureDirty_ = true;
}

void PhysicsWorld::addCollider(Collider& c) {
  if (c.registered_) return;
  if (c.serial_ == 0) c.serial_ = nextSerial_++;
  c.registered_ = true;
  c.body_ = nullptr;
  colliders_.push_back(&c);
  std::stable_sort(colliders_.begin(), colliders_.end(),
                   [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
  structureDirty_ = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
  if (!c.registered_) return;
  endPairsOf(&c);
  destroyStatic(c);
  if (RigidBody* b = c.body_) {
    // The compound refers to this collider's shape: take the body out until it is rebuilt.
    destroyBody(*b);
    b->dirty_ = true;
  }
  c.shape_.reset();
  c.body_ = nullptr;
  c.registered_ = false;
  std::erase(colliders_, &c);
  structureDirty_ = true;
}

void PhysicsWorld::addWheel(WheelCollider& w) {
  if (w.registered_) return;
  w.registered_ = true;
  wheels_.push_back(&w);
  structureDirty_ = true;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
  if (!w.registered_) return;
  if (w.body_) std::erase(w.body_->wheels_, &w);
  w.body_ = nullptr;
  w.grounded_ = false;
  w.registered_ = false;
  std::erase(wheels_, &w);
}

void PhysicsWorld::addJoint(ConfigurableJoint& j) {
  if (j.registered_) return;
  j.registered_ = true;
  joints_.push_back(&j);
  structureDirty_ = true;
}

void PhysicsWorld::removeJoint(ConfigurableJoint& j) {
  if (!j.registered_) return;
  destroyJoint(j);
  j.registered_ = false;
  std::erase(joints_, &j);
}

void PhysicsWorld::markDirty(RigidBody& b) {
  if (!b.registered_) return;
  b.dirty_ = true;
  structureDirty_ = true;
}

void PhysicsWorld::markDirty(Collider& c) {
  if (!c.registered_) return;
  if (c.body_) {
    destroyBody(*c.body_);
    c.body_->dirty_ = true;
  }
  destroyStatic(c);
  structureDirty_ = true;
}

void PhysicsWorld::rebuildJoint(ConfigurableJoint& j) {
  destroyJoint(j);
  structureDirty_ = true;
}

void PhysicsWorld::componentDestroyed(Component& c) {
  ++listenerEpoch_;
  if (auto* col = dynamic_cast<Collider*>(&c)) removeCollider(*col);
  if (auto* b = dynamic_cast<RigidBody*>(&c)) removeBody(*b);
  if (auto* w = dynamic_cast<WheelCollider*>(&c)) removeWheel(*w);
  if (auto* j = dynamic_cast<ConfigurableJoint*>(&c)) {
    removeJoint(*j);
  }
  for (ConfigurableJoint* j : joints_)
    if (j->connectedBody == &c) {
      destroyJoint(*j);
      j->connectedBody = nullptr;
    }
}

RigidBody* PhysicsWorld::findBodyFor(const Component& c) const {
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    for (const auto& comp : o->components())
      if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->registered_) return rb;
  return nullptr;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == kKindCollider) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() == kKindBody) {
    const auto* b = static_cast<const RigidBody*>(o->getUserPointer());
    if (b->parts_.empty()) return nullptr;
    if (b->compound_ && childIndex >= 0 && static_cast<size_t>(childIndex) < b->parts_.size())
      return b->parts_[static_cast<size_t>(childIndex)];
    return b->parts_[0];
  }
  return nullptr;
}

// ---- Building Bullet objects -------------------------------------------------------------

void PhysicsWorld::destroyBody(RigidBody& b) {
  for (ConfigurableJoint* j : joints_)
    if (j->builtA_ == &b || j->builtB_ == &b) destroyJoint(*j);
  for (Collider* t : b.triggers_)
    destroyStatic(*t);
  b.triggers_.clear();
  if (b.body_) {
    b.pendingVelocity_ = toVec(b.body_->getLinearVelocity());
    b.pendingAngular_ = toVec(b.body_->getAngularVelocity());
    b.hasPendingVelocity_ = b.hasPendingAngular_ = true;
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
  c.placedPosition_ = t.position();
  c.placedRotation_ = q;
  c.placedScale_ = scale;
  if (RigidBody* b = c.body_) {
    // A trigger riding on a body: kinematic follower placed from the body's object each step.
    flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const Transform& bt = b->transform();
    const Quat bq = glm::inverse(bt.rotation());
    c.placedPosition_ = bq * (p - bt.position());
    c.placedRotation_ = bq * q;
    o->setUserIndex3(static_cast<int>(b->serial_));
    b->triggers_.push_back(&c);
  }
  o->setCollisionFlags(flags);
  o->setWorldTransform(toBt(p, q));
  o->setFriction(c.friction);
  o->setRestitution(c.bounciness);
  o->setUserPointer(&c);
  o->setUserIndex(kKindCollider);
  o->setUserIndex2(c.gameObject().layer);
  if (c.body_) o->setActivationState(DISABLE_DEACTIVATION);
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
      p.c->childIndex_ = static_cast<int>(b.parts_.size());
      b.compound_->addChildShape(toBt(p.lp - com, p.lq), p.c->shape_.get());
      b.parts_.push_back(p.c);
    }
    shape = b.compound_;
  }

  const float mass = b.isKinematic ? 0.0f : std::max(b.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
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
    info.m_friction = parts[0].c->friction;
    info.m_restitution = parts[0].c->bounciness;
  }
  auto* body = new btRigidBody(info);
  body->setUserPointer(&b);
  body->setUserIndex(kKindBody);
  body->setUserIndex2(b.gameObject().layer);
  body->setUserIndex3(static_cast<int>(b.serial_));
  if (b.isKinematic)
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (!b.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  world_->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!b.useGravity) body->setGravity(btVector3(0, 0, 0));
  if (b.isKinematic) body->setActivationState(DISABLE_DEACTIVATION);
  if (!b.isKinematic) {
    if (b.hasPendingVelocity_) body->setLinearVelocity(toBt(b.pendingVelocity_));
    if (b.hasPendingAngular_) body->setAngularVelocity(toBt(b.pendingAngular_));
  }
  b.hasPendingVelocity_ = b.hasPendingAngular_ = false;
  b.pendingVelocity_ = b.pendingAngular_ = Vec3(0);
  b.body_ = body;
  b.dirty_ = false;
  ++b.version_;
  b.syncedPosition_ = P;
  b.syncedRotation_ = Q;
  b.synced_ = true;
  if (b.sleepRequested_) {
    b.sleepRequested_ = false;
    b.sleep();
  }
  // Triggers riding on the body.
  for (Collider* c : colliders_)
    if (c->body_ == &b && c->isTrigger) buildStatic(*c);
  aabbsStale_ = true;
}

void PhysicsWorld::destroyJoint(ConfigurableJoint& j) {
  if (!j.constraint_) return;
  world_->removeConstraint(j.constraint_.get());
  j.constraint_.reset();
  j.builtA_ = j.builtB_ = nullptr;
}

void PhysicsWorld::buildJoint(ConfigurableJoint& j) {
  destroyJoint(j);
  RigidBody* a = j.body();
  if (!a || !a->body_) return;
  RigidBody* b = j.connectedBody;
  if (b && (!b->registered_ || !b->body_)) return;
  const Transform& t = j.transform();
  const btTransform frame = toBt(t.transformPoint(j.anchor), t.rotation());
  const btTransform inA = a->body_->getWorldTransform().inverse() * frame;
  if (b) {
    const btTransform inB = b->body_->getWorldTransform().inverse() * frame;
    j.constraint_ =
        std::make_unique<btGeneric6DofSpring2Constraint>(*a->body_, *b->body_, inA, inB, RO_XYZ);
  } else {
    j.constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(
        *a->body_, btTypedConstraint::getFixedBody(), inA, frame, RO_XYZ);
  }
  j.builtA_ = a;
  j.builtB_ = b;
  j.versionA_ = a->version_;
  j.versionB_ = b ? b->version_ : -1;
  j.applyLimits();
  world_->addConstraint(j.constraint_.get(), true);
}

void PhysicsWorld::flush() {
  if (!structureDirty_) return;
  structureDirty_ = false;
  // Which body each collider belongs to now.
  for (Collider* c : colliders_) {
    RigidBody* nb = findBodyFor(*c);
    if (nb == c->body_) continue;
    endPairsOf(c);
    destroyStatic(*c);
    if (c->body_) markDirty(*c->body_);
    if (nb) nb->dirty_ = true;
    c->body_ = nb;
  }
  for (RigidBody* b : bodies_)
    if (b->dirty_) buildBody(*b);
  for (Collider* c : colliders_)
    if (!c->body_ && !c->object_) buildStatic(*c);
  // Wheels hang on the nearest body.
  for (RigidBody* b : bodies_)
    b->wheels_.clear();
  for (WheelCollider* w : wheels_) {
    w->body_ = findBodyFor(*w);
    if (!w->body_) continue;
    const Transform& bt = w->body_->transform();
    const Quat bq = glm::inverse(bt.rotation());
    w->anchorLocal_ = bq * (w->transform().position() - bt.position());
    w->rotLocal_ = glm::normalize(bq * w->transform().rotation());
    w->body_->wheels_.push_back(w);
  }
  for (ConfigurableJoint* j : joints_) {
    RigidBody* a = j->body();
    const bool stale = !j->constraint_ || j->builtA_ != a || j->builtB_ != j->connectedBody ||
                       (a && j->versionA_ != a->version_) ||
                       (j->connectedBody && j->versionB_ != j->connectedBody->version_);
    if (stale) buildJoint(*j);
  }
  structureDirty_ = false;
}

// ---- Stepping ----------------------------------------------------------------------------

void PhysicsWorld::syncTransformsIn() {
  const float dt = kStep;
  for (RigidBody* b : bodies_) {
    btRigidBody* body = b->body_;
    if (!body) continue;
    const Transform& t = b->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (b->hasKinematicTarget_ && b->isKinematic) {
      b->hasKinematicTarget_ = false;
      body->setWorldTransform(toBt(b->kinematicPosition_ + b->kinematicRotation_ * b->comLocal_,
                                   b->kinematicRotation_));
      (void)dt;
      continue;
    }
    b->hasKinematicTarget_ = false;
    if (b->synced_ && p == b->syncedPosition_ && q == b->syncedRotation_) continue;
    // Teleport: game code moved the Transform.
    const btTransform tr = toBt(p + q * b->comLocal_, q);
    body->setWorldTransform(tr);
    body->setInterpolationWorldTransform(tr);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    if (!b->isKinematic) body->activate(true);
    world_->updateSingleAabb(body);
    b->syncedPosition_ = p;
    b->syncedRotation_ = q;
    b->synced_ = true;
  }
  for (Collider* c : colliders_) {
    btCollisionObject* o = c->object_;
    if (!o) continue;
    if (RigidBody* b = c->body_) {
      const Transform& bt = b->transform();
      const Quat bq = bt.rotation();
      o->setWorldTransform(toBt(bt.position() + bq * c->placedPosition_, bq * c->placedRotation_));
      continue;
    }
    const Transform& t = c->transform();
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (p == c->placedPosition_ && q == c->placedRotation_) continue;
    if (t.lossyScale() != c->placedScale_) {
      destroyStatic(*c);
      buildStatic(*c);
      continue;
    }
    c->placedPosition_ = p;
    c->placedRotation_ = q;
    o->setWorldTransform(toBt(p + q * (c->center * c->placedScale_), q));
    world_->updateSingleAabb(o);
  }
}

void PhysicsWorld::syncTransformsOut() {
  for (RigidBody* b : bodies_) {
    btRigidBody* body = b->body_;
    if (!body) continue;
    if (b->synced_ && !body->isActive() && !b->isKinematic) continue;
    const btTransform& tr = body->getWorldTransform();
    const Quat q = glm::normalize(toQuat(tr.getRotation()));
    const Vec3 p = toVec(tr.getOrigin()) - q * b->comLocal_;
    Transform& t = b->transform();
    t.setPositionAndRotation(p, q);
    b->syncedPosition_ = t.position();
    b->syncedRotation_ = t.rotation();
    b->synced_ = true;
  }
}

void PhysicsWorld::fixedStep(float dt) {
  if (std::abs(dt - kStep) > 1e-6f && !warnedStep_) {
    log::warn("PhysicsWorld: asked to step {} s; the physics step is always {} s", dt, kStep);
    warnedStep_ = true;
  }
  flush();
  syncTransformsIn();
  for (RigidBody* b : bodies_) {
    btRigidBody* body = b->body_;
    if (!body) continue;
    b->preVelocity_ = toVec(body->getLinearVelocity());
    b->preAngular_ = toVec(body->getAngularVelocity());
    b->preCom_ = toVec(body->getCenterOfMassPosition());
  }
  for (RigidBody* b : bodies_)
    if (!b->wheels_.empty()) WheelSolver::run(*this, *b, kStep);
  for (RigidBody* b : bodies_) {
    btRigidBody* body = b->body_;
    if (!body || b->isKinematic) continue;
    const Vec3 f = b->pendingForce_ + b->constantForce;
    const Vec3 tq = b->pendingTorque_ + b->constantTorque;
    if (f != Vec3(0)) {
      body->applyCentralForce(toBt(f));
      body->activate(true);
    }
    if (tq != Vec3(0)) {
      body->applyTorque(toBt(tq));
      body->activate(true);
    }
    b->pendingForce_ = b->pendingTorque_ = Vec3(0);
  }
  world_->stepSimulation(kStep, 0);
  aabbsStale_ = true;
  ++steps_;
  syncTransformsOut();
  for (WheelCollider* w : wheels_)
    if (w->body_) WheelSolver::afterStep(*w);

  collectPairs();  // fills scratch_ with this step's pairs
  // Walk the previous and the new pairs in key order: new only = enter, both = stay,
  // previous only = exit.
  struct Event {
    PairState pair;
    int kind;
  };
  std::vector<Event> events;
  size_t i = 0, k = 0;
  while (i < scratch_.size() || k < pairs_.size()) {
    if (k == pairs_.size() || (i < scratch_.size() && scratch_[i].key < pairs_[k].key)) {
      events.push_back({scratch_[i++], 0});
    } else if (i == scratch_.size() || pairs_[k].key < scratch_[i].key) {
      events.push_back({pairs_[k++], 2});
    } else {
      events.push_back({scratch_[i++], 1});
      ++k;
    }
  }
  std::swap(pairs_, scratch_);
  std::swap(contacts_, scratchContacts_);  // scratchContacts_ now holds the previous step's
  delivering_ = true;
  for (const Event& e : events) {
    // A listener earlier in this pass may have removed one of the colliders; its exit has
    // been delivered then.
    if (e.kind != 2 && (!e.pair.a->registered_ || !e.pair.b->registered_)) continue;
    deliver(e.pair, e.kind, e.kind == 2 ? scratchContacts_ : contacts_);
  }
  delivering_ = false;
}

bool PhysicsWorld::previouslyTouching(const PairKey& key) const {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const PairState& p, const PairKey& k) { return p.key < k; });
  return it != pairs_.end() && it->key == key;
}

const std::vector<Component*>& PhysicsWorld::listenersOf(Collider& c) {
  GameObject* objs[2] = {&c.gameObject(), nullptr};
  if (c.body_ && &c.body_->gameObject() != objs[0]) objs[1] = &c.body_->gameObject();
  const size_t n0 = objs[0]->components().size();
  const size_t n1 = objs[1] ? objs[1]->components().size() : 0;
  if (c.listenerEpoch_ == listenerEpoch_ && c.listenerCounts_[0] == n0 &&
      c.listenerCounts_[1] == n1)
    return c.listeners_;
  c.listeners_.clear();
  for (GameObject* o : objs) {
    if (!o) continue;
    for (const auto& comp : o->components())
      if (dynamic_cast<CollisionListener*>(comp.get()) ||
          dynamic_cast<TriggerListener*>(comp.get()))
        c.listeners_.push_back(comp.get());
  }
  c.listenerEpoch_ = listenerEpoch_;
  c.listenerCounts_[0] = n0;
  c.listenerCounts_[1] = n1;
  return c.listeners_;
}

void PhysicsWorld::collectPairs() {
  rawPoints_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const bool trigger = isTriggerObject(o0) || isTriggerObject(o1);
    for (int k = 0; k < np; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      Collider* c0 = colliderOf(o0, pt.m_index0);
      Collider* c1 = colliderOf(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1 || !c0->registered_ || !c1->registered_) continue;
      // Pairs nobody listens to are not tracked at all.
      if (listenersOf(*c0).empty() && listenersOf(*c1).empty()) continue;
      const bool swap = c1->serial_ < c0->serial_;
      const PairKey key{std::min(c0->serial_, c1->serial_), std::max(c0->serial_, c1->serial_)};
      const bool known = previouslyTouching(key);
      const float limit =
          trigger ? (known ? kTouchKeep : 0.0f) : (known ? kTouchKeep : kTouchEnter);
      if (pt.getDistance() > limit) continue;
      RawPoint r{key, swap ? c1 : c0, swap ? c0 : c1, trigger, {}};
      r.cp.point = toVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // m_normalWorldOnB points from body1 toward body0.
      r.cp.normal = toVec(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      r.cp.separation = pt.getDistance();
      rawPoints_.push_back(r);
    }
  }
  std::stable_sort(rawPoints_.begin(), rawPoints_.end(),
                   [](const RawPoint& x, const RawPoint& y) { return x.key < y.key; });
  scratch_.clear();
  scratchContacts_.clear();
  for (const RawPoint& r : rawPoints_) {
    if (scratch_.empty() || !(scratch_.back().key == r.key)) {
      PairState ps;
      ps.key = r.key;
      ps.a = r.a;
      ps.b = r.b;
      ps.trigger = r.trigger;
      ps.firstContact = static_cast<uint32_t>(scratchContacts_.size());
      if (!r.trigger) {
        auto vel = [&](const Collider* c) -> Vec3 {
          const RigidBody* b = c->body_;
          if (!b || !b->body_) return Vec3(0);
          return b->preVelocity_ + glm::cross(b->preAngular_, r.cp.point - b->preCom_);
        };
        ps.relativeVelocity = vel(ps.a) - vel(ps.b);
        ps.impactSpeed = std::max(0.0f, -glm::dot(ps.relativeVelocity, r.cp.normal));
      }
      scratch_.push_back(ps);
    }
    if (!r.trigger) {
      scratchContacts_.push_back(r.cp);
      ++scratch_.back().numContacts;
    }
  }
}

void PhysicsWorld::deliverSide(Collider& self, Collider& other, bool trigger, int kind,
                               const Collision* col) {
  // A copy: a listener may add components, which refreshes the cache.
  const std::vector<Component*> listeners = listenersOf(self);
  for (Component* c : listeners) {
    GameObject* obj = &c->gameObject();
    if (!scene_.alive(obj) || obj->destroyPending() || !c->isActiveAndEnabled()) continue;
    if (trigger) {
      auto* l = dynamic_cast<TriggerListener*>(c);
      if (!l) continue;
      if (kind == 0) l->onTriggerEnter(other);
      if (kind == 1) l->onTriggerStay(other);
      if (kind == 2) l->onTriggerExit(other);
    } else {
      auto* l = dynamic_cast<CollisionListener*>(c);
      if (!l) continue;
      if (kind == 0) l->onCollisionEnter(*col);
      if (kind == 1) l->onCollisionStay(*col);
      if (kind == 2) l->onCollisionExit(*col);
    }
    if (kind != 2 && !self.registered_) return;  // the receiver was just removed
  }
}

void PhysicsWorld::deliver(const PairState& p, int kind, const std::vector<ContactPoint>& pool) {
  for (int side = 0; side < 2; ++side) {
    Collider* self = side == 0 ? p.a : p.b;
    Collider* other = side == 0 ? p.b : p.a;
    if (kind != 2 && (!self->registered_ || !other->registered_)) return;
    if (listenersOf(*self).empty()) continue;
    Collision col;
    if (!p.trigger) {
      col.collider = other;
      col.rigidbody = other->body_;
      col.gameObject = &other->gameObject();
      col.thisCollider = self;
      col.contacts.assign(pool.begin() + p.firstContact,
                          pool.begin() + p.firstContact + p.numContacts);
      col.relativeVelocity = side == 0 ? p.relativeVelocity : -p.relativeVelocity;
      col.impactSpeed = p.impactSpeed;
      if (side == 1)
        for (ContactPoint& c : col.contacts)
          c.normal = -c.normal;
    }
    deliverSide(*self, *other, p.trigger, kind, &col);
  }
}

void PhysicsWorld::endPairsOf(const Collider* c) {
  std::vector<PairState> ended;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->a == c || it->b == c) {
      ended.push_back(*it);
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  // Only the side that stays gets the exit: the leaving collider is going away.
  for (const PairState& p : ended) {
    const bool leavingIsA = p.a == c;
    Collider* staying = leavingIsA ? p.b : p.a;
    Collider* leaving = leavingIsA ? p.a : p.b;
    if (!staying->registered_) continue;
    Collision col;
    if (!p.trigger) {
      col.collider = leaving;
      col.rigidbody = leaving->body_;
      col.gameObject = &leaving->gameObject();
      col.thisCollider = staying;
      col.relativeVelocity = leavingIsA ? -p.relativeVelocity : p.relativeVelocity;
      col.impactSpeed = p.impactSpeed;
    }
    deliverSide(*staying, *leaving, p.trigger, 2, &col);
  }
}

// ---- Queries -----------------------------------------------------------------------------

namespace {

struct QueryFilter {
  const PhysicsWorld* world;
  const QueryOptions* o;
  int ignoreSerial;
  bool accept(const btCollisionObject* co) const {
    if (o->triggers == QueryTriggers::Ignore && isTriggerObject(co)) return false;
    if (ignoreSerial != 0 && co->getUserIndex3() == ignoreSerial) return false;
    return true;
  }
};

// Bullet's ray test against convex shapes is iterative and loses precision on large boxes (a
// floor of 2 km is off by tens of centimetres); boxes are answered exactly instead.
// Returns false when the exact test misses; else sets fraction, normal and point.
bool exactRayBox(const btVector3& h, const btTransform& t, const btVector3& from,
                 const btVector3& to, float& fraction, btVector3& normal, btVector3& point) {
  const btTransform inv = t.inverse();
  const btVector3 o = inv(from);
  const btVector3 d = inv.getBasis() * (to - from);
  float tmin = -1e30f, tmax = 1e30f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
  }
  if (axis < 0 || tmin > tmax || tmin > 1.0f || tmin <= 0.0f) return false;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  fraction = tmin;
  normal = t.getBasis() * n;
  point = from.lerp(to, tmin);
  return true;
}

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           const QueryOptions& options) {
  return query(origin, direction, 0.0f, hit, options);
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              RaycastHit& hit, const QueryOptions& options) {
  return query(origin, direction, std::max(radius, 1e-4f), hit, options);
}

bool PhysicsWorld::query(const Vec3& origin, const Vec3& direction, float radius, RaycastHit& hit,
                         const QueryOptions& o) {
  flush();
  if (aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  const float len = glm::length(direction);
  if (!(len > 0.0f)) return false;
  const Vec3 dir = direction / len;
  // Very long rays lose precision in Bullet; 10 km is beyond any level.
  const float dist = std::min(o.maxDistance, 10000.0f);
  if (!(dist > 0.0f)) return false;
  const btVector3 from = toBt(origin), to = toBt(origin + dir * dist);
  const QueryFilter filter{this, &o, o.ignoreBody ? static_cast<int>(o.ignoreBody->serial_) : 0};

  // Candidates from the broadphase tree, in a stable order.
  struct Collect : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } collect;
  const btVector3 rd = toBt(dir);
  for (int i = 0; i < 3; ++i) {
    collect.m_rayDirectionInverse[i] = rd[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / rd[i];
    collect.m_signs[i] = collect.m_rayDirectionInverse[i] < 0.0f;
  }
  collect.m_lambda_max = rd.dot(to - from);
  const btVector3 ext(radius, radius, radius);
  broadphase_->rayTest(from, to, collect, -ext, ext);

  const btCollisionObject* bestObj = nullptr;
  Collider* bestCollider = nullptr;
  btVector3 bestNormal(0, 1, 0), bestPoint(0, 0, 0);
  float bestFraction = 2.0f;
  btSphereShape sphere(std::max(radius, 1e-4f));

  auto consider = [&](const btCollisionObject* co, int child, const btCollisionShape* shape,
                      const btTransform& t) {
    Collider* c = colliderOf(co, child);
    if (!c) return;
    if (!((o.layerMask >> c->gameObject().layer) & 1u)) return;
    if (o.triggers == QueryTriggers::Ignore && c->isTrigger) return;
    float fr = 2.0f;
    btVector3 n(0, 1, 0), p(0, 0, 0);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      // Exact: Bullet's iterative test is off by decimetres on a 2 km floor. A sphere cast
      // against a box is a ray against the box grown by the radius (edges count as faces).
      const auto* box = static_cast<const btBoxShape*>(shape);
      if (!exactRayBox(box->getHalfExtentsWithMargin() + ext, t, from, to, fr, n, p)) return;
      p -= n * radius;
    } else if (radius == 0.0f) {
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to),
                                      const_cast<btCollisionObject*>(co), shape, t, cb);
      if (!cb.hasHit()) return;
      fr = cb.m_closestHitFraction;
      n = cb.m_hitNormalWorld;
      p = cb.m_hitPointWorld;
    } else {
      btCollisionWorld::ClosestConvexResultCallback cb(from, to);
      btCollisionWorld::objectQuerySingle(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                          btTransform(btQuaternion::getIdentity(), to),
                                          const_cast<btCollisionObject*>(co), shape, t, cb, 0.0f);
      if (!cb.hasHit()) return;
      fr = cb.m_closestHitFraction;
      n = cb.m_hitNormalWorld;
      p = cb.m_hitPointWorld;
    }
    if (fr <= 0.0f) return;  // starts inside this collider
    if (fr >= bestFraction) return;
    bestFraction = fr;
    bestObj = co;
    bestCollider = c;
    bestNormal = n;
    bestPoint = p;
  };

  for (const btCollisionObject* co : collect.objects) {
    if (!filter.accept(co)) continue;
    const btCollisionShape* shape = co->getCollisionShape();
    const btTransform& t = co->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* comp = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < comp->getNumChildShapes(); ++i)
        consider(co, i, comp->getChildShape(i), t * comp->getChildTransform(i));
    } else {
      consider(co, -1, shape, t);
    }
  }
  if (!bestObj) return false;
  hit.point = toVec(bestPoint);
  hit.normal = glm::normalize(toVec(bestNormal));
  hit.distance = bestFraction * dist;
  hit.collider = bestCollider;
  hit.rigidbody = bestCollider->body_;
  hit.gameObject = &bestCollider->gameObject();
  return true;
}

uint64_t PhysicsWorld::stateHash() {
  uint64_t h = 1469598103934665603ull;
  for (RigidBody* b : bodies_) {
    if (!b->body_) continue;
    const btTransform& t = b->body_->getWorldTransform();
    hashVector(h, t.getOrigin());
    const btQuaternion q = t.getRotation();
    const float qf[4] = {q.x(), q.y(), q.z(), q.w()};
    hashBytes(h, qf, sizeof qf);
    hashVector(h, b->body_->getLinearVelocity());
    hashVector(h, b->body_->getAngularVelocity());
  }
  return h;
}

// ---- Registration of the component types -------------------------------------------------

void registerPhysicsTypes(TypeRegistry& types) {
  types.add<RigidBody>("Rigidbody");
  types.add<BoxCollider>("BoxCollider");
  types.add<SphereCollider>("SphereCollider");
  types.add<CapsuleCollider>("CapsuleCollider");
  types.add<MeshCollider>("MeshCollider");
  types.add<WheelCollider>("WheelCollider");
  types.add<ConfigurableJoint>("ConfigurableJoint");
  types.add<ContactLogger>("ContactLogger");
}

}  // namespace bp
