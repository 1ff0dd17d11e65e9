/*
 * Keeps a scene's Bullet world in step with its components. Components only register here and
 * raise dirty flags; flush() later turns those flags into bodies, static objects, wheel lists and
 * joint constraints, in that order, because each stage relies on the one before. fixedStep()
 * flushes, copies moved Transforms into Bullet, runs wheels and forces, steps, copies the poses
 * back, and delivers contacts last. The poses and stamps remembered by the two sync passes tell a
 * move made by game code from one made by the step. Bodies and colliders stay sorted by serial
 * number, so the same scene is worked through in the same order.
 */
#include "engine/physics/physics_world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_object.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/contact_logger.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/wheel_solver.h"

// The world's set-up, layer rules, registration, structure changes and the step. Building the
// Bullet objects, the contacts and the queries have their own files (physics_world_*.cpp).

namespace bp {

namespace {

void hashBytes(uint64_t& h, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
}

// Copies x, y and z out as floats, because btVector3 carries a fourth component that would
// otherwise get into the hash.
void hashVector(uint64_t& h, const btVector3& v) {
  const float f[3] = {v.x(), v.y(), v.z()};
  hashBytes(h, f, sizeof f);
}

}  // namespace

// Broadphase filter: layer pairs, statics, triggers, and a body's own triggers.
class PhysicsWorld::Filter : public btOverlapFilterCallback {
 public:
  explicit Filter(const PhysicsWorld& w) : w_(w) {}
  // Bullet asks this before it keeps a pair of overlapping boxes, and with a callback set its own
  // group and mask test is not used. A pair refused here gets neither contacts nor trigger events.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!o0 || !o1) return true;
    const int l0 = o0->getUserIndex2(), l1 = o1->getUserIndex2();
    // One lookup is enough because the matrix is kept symmetric. A negative layer means none was
    // set, and such an object passes.
    if (l0 >= 0 && l1 >= 0 && !((w_.layerMatrix_[l0] >> l1) & 1u)) return false;
    const bool t0 = isTriggerObject(o0), t1 = isTriggerObject(o1);
    if (t0 && t1) return false;
    // Two objects that physics does not move have nothing to resolve. If one is a trigger the pair
    // stays, so that the overlap can be reported.
    if (o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject() && !t0 && !t1)
      return false;
    // The null test matters: two colliders without a body would otherwise compare equal and be
    // taken for parts of one body.
    const RigidBody* b0 = ownerOf(o0);
    if (b0 && b0 == ownerOf(o1)) return false;  // a body and its own triggers
    return true;
  }

 private:
  const PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {
  // Bullet keeps plain pointers to these parts and to the filter, so they must outlive world_.
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(toBt(gravity_));
  filter_ = std::make_unique<Filter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Every pair collides at first. The rules only clear bits, so they have to be loaded after this
  // fill.
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), kAllLayers);
  loadLayerRules();
}

PhysicsWorld::~PhysicsWorld() {
  // Constraints refer to the rigid bodies they tie, so they go first.
  for (JointSlot& j : joints_)
    destroyJoint(j);
  for (RigidBody* b : bodies_)
    destroyBody(*b);
  for (Collider* c : colliders_)
    destroyStatic(*c);
}

void PhysicsWorld::loadLayerRules() {
  const std::string path = scene_.engine().assetPath("physics.json");
  std::ifstream in(path);
  // The file is optional; without it every layer collides with every layer.
  if (!in) return;
  nlohmann::json doc;
  try {
    in >> doc;
  } catch (const std::exception& e) {
    log::error("physics.json: not valid JSON ({}); every layer collides with every layer",
               e.what());
    return;
  }
  // A document that is no object, or has no such key, counts as an empty list. The conditional
  // yields a temporary, which the reference keeps alive until the function ends.
  const auto& ignore = doc.contains("ignore") ? doc["ignore"] : nlohmann::json::array();
  if (!ignore.is_array()) {
    log::error("physics.json: \"ignore\" must be a list of [layer, layer] pairs");
    return;
  }
  const LayerTable& layers = scene_.engine().layers();
  // A bad entry is logged and skipped while the others still apply. Naming one layer twice is
  // valid: it stops that layer colliding with itself.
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
      // Bullet's own setGravity passes over sleeping bodies, so each one is set here and woken;
      // otherwise a resting body would not react to the change.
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
  // Both rows are written because readers look at one only. Ignoring layers 3 and 5 clears bit 5
  // of row 3 and bit 3 of row 5.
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
  // The serial is given once and kept through disabling. With serials 1, 2 and 3, body 2 coming
  // back is appended as 1, 3, 2 and sorted to 1, 2, 3 again.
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
  // Pairs end while the colliders still point to this body and its Bullet object still exists.
  for (Collider* c : colliders_)
    if (c->body_ == &b) endPairsOf(c);
  destroyBody(b);
  for (Collider* c : colliders_)
    if (c->body_ == &b) c->body_ = nullptr;
  for (WheelCollider* w : wheels_)
    if (w->attachedRigidbody() == &b) WheelSolver::hang(*w, nullptr);
  b.registered_ = false;
  // The remembered pose is not to be relied on if the body is registered again.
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
  // The order counts: pairs end while the collider still knows its body, and the shape is freed
  // only after the compound that refers to it is gone.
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
  if (std::find(wheels_.begin(), wheels_.end(), &w) != wheels_.end()) return;
  wheels_.push_back(&w);
  structureDirty_ = true;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
  const auto it = std::find(wheels_.begin(), wheels_.end(), &w);
  if (it == wheels_.end()) return;
  // Taking the wheel off its body's list here spares a flush: the next step no longer meets it.
  if (RigidBody* b = w.attachedRigidbody()) std::erase(b->wheels_, &w);
  WheelSolver::release(w);
  wheels_.erase(it);
}

// The pointer is into a vector, so it is good only until a joint is added or removed.
PhysicsWorld::JointSlot* PhysicsWorld::slotOf(const ConfigurableJoint& j) {
  for (JointSlot& s : joints_)
    if (s.joint == &j) return &s;
  return nullptr;
}

const PhysicsWorld::JointSlot* PhysicsWorld::slotOf(const ConfigurableJoint& j) const {
  // The cast is sound because the other overload only reads.
  return const_cast<PhysicsWorld*>(this)->slotOf(j);
}

btGeneric6DofSpring2Constraint* PhysicsWorld::constraintOf(const ConfigurableJoint& j) const {
  const JointSlot* s = slotOf(j);
  return s ? s->constraint.get() : nullptr;
}

void PhysicsWorld::addJoint(ConfigurableJoint& j) {
  if (slotOf(j)) return;
  // The slot starts without a constraint, as the bodies may not be built yet; flush() sees the gap
  // and builds it.
  joints_.push_back({.joint = &j});
  structureDirty_ = true;
}

void PhysicsWorld::removeJoint(ConfigurableJoint& j) {
  JointSlot* s = slotOf(j);
  if (!s) return;
  destroyJoint(*s);
  joints_.erase(joints_.begin() + (s - joints_.data()));
}

void PhysicsWorld::markDirty(RigidBody& b) {
  if (!b.registered_) return;
  b.dirty_ = true;
  structureDirty_ = true;
}

// The old shape must not stay in use, so the body or the collider's own object goes at once. For a
// static collider that removal is the mark: flush() builds every collider that has neither body
// nor object.
void PhysicsWorld::markDirty(Collider& c) {
  if (!c.registered_) return;
  if (c.body_) {
    destroyBody(*c.body_);
    c.body_->dirty_ = true;
  }
  destroyStatic(c);
  structureDirty_ = true;
}

// Must run while the component is still whole: in a base class destructor the casts would no
// longer find the derived type. The new epoch makes cached listener lists, which may hold this
// pointer, out of date.
void PhysicsWorld::componentDestroyed(Component& c) {
  ++listenerEpoch_;
  if (auto* col = dynamic_cast<Collider*>(&c)) removeCollider(*col);
  if (auto* b = dynamic_cast<RigidBody*>(&c)) removeBody(*b);
  if (auto* w = dynamic_cast<WheelCollider*>(&c)) removeWheel(*w);
  if (auto* j = dynamic_cast<ConfigurableJoint*>(&c)) removeJoint(*j);
  // Other joints may be tied to the dying body. Their pointers are cleared because flush() reads
  // the version of a connected body.
  for (JointSlot& j : joints_)
    if (j.joint->connectedBody == &c) {
      destroyJoint(j);
      j.joint->connectedBody = nullptr;
    }
}

void PhysicsWorld::flush() {
  if (!structureDirty_) return;
  // Cleared before the work, so a change made while flush() runs raises it again for the next
  // call.
  structureDirty_ = false;
  // Which body each collider belongs to now.
  for (Collider* c : colliders_) {
    RigidBody* nb = findBodyFor(*c);
    if (nb == c->body_) continue;
    // A collider moved from body A to body B ends its pairs under A, then both bodies are marked:
    // A has to lose the shape and B to gain it.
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
    WheelSolver::hang(*w, findBodyFor(*w));
    if (RigidBody* b = w->attachedRigidbody()) b->wheels_.push_back(w);
  }
  for (JointSlot& j : joints_) {
    RigidBody* a = j.joint->body();
    RigidBody* b = j.joint->connectedBody;
    // Pointers alone do not show a rebuild, since the RigidBody stays while its Bullet body is
    // replaced. A joint built at version 3 is stale once the body is at 4. A null body is the
    // world and has no version.
    const bool stale = !j.constraint || j.builtA != a || j.builtB != b ||
                       (a && j.versionA != a->version_) || (b && j.versionB != b->version_);
    if (stale) buildJoint(j);
  }
}

// ---- Stepping ----------------------------------------------------------------------------

void PhysicsWorld::syncTransformsIn() {
  for (RigidBody* b : bodies_) {
    btRigidBody* body = b->body_;
    if (!body) continue;
    const Transform& t = b->transform();
    // When a kinematic target was taken, the Transform is not read for this body;
    // syncTransformsOut() writes the new pose to it after the step.
    if (b->takeKinematicTarget(*body)) continue;
    // Most bodies are asleep or only moved by the step itself: an unchanged stamp spares
    // working out where they are.
    const uint64_t stamp = t.placeStamp();
    if (b->synced_ && stamp == b->syncedStamp_) continue;
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // The stamp can change while the pose does not, as when an object is moved and put back. Only
    // the stamp is noted, so the body keeps its velocity.
    if (b->synced_ && p == b->syncedPosition_ && q == b->syncedRotation_) {
      b->syncedStamp_ = stamp;
      continue;
    }
    // Teleport: game code moved the Transform.
    const btTransform tr = toBt(p + q * b->comLocal_, q);
    // Bullet places a body by its centre of mass. With the object at height 1 and the centre 0.3
    // below it, unrotated, the body goes to 0.7. The interpolation pose is set too, so that the
    // jump is not taken for motion.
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
    b->syncedStamp_ = stamp;
    b->synced_ = true;
  }
  for (Collider* c : colliders_) {
    btCollisionObject* o = c->object_;
    // Without an object of its own the collider is part of a compound and moves with the body.
    if (!o) continue;
    if (RigidBody* b = c->body_) {
      // A trigger riding on a body follows it only when it moved.
      const Transform& bt = b->transform();
      const uint64_t stamp = bt.placeStamp();
      if (stamp == c->placedStamp_) continue;
      c->placedStamp_ = stamp;
      const Quat bq = bt.rotation();
      // For a trigger on a body the placed pose is relative to that body, so the two are combined;
      // for a static collider the same fields hold the world pose.
      o->setWorldTransform(toBt(bt.position() + bq * c->placedPosition_, bq * c->placedRotation_));
      continue;
    }
    const Transform& t = c->transform();
    const uint64_t stamp = t.placeStamp();
    if (stamp == c->placedStamp_) continue;
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (p == c->placedPosition_ && q == c->placedRotation_) {
      c->placedStamp_ = stamp;
      continue;
    }
    // Scale is built into the shape, so a collider found here with another scale is built anew
    // instead of being placed.
    if (t.lossyScale() != c->placedScale_) {
      destroyStatic(*c);
      buildStatic(*c);
      continue;
    }
    c->placedPosition_ = p;
    c->placedRotation_ = q;
    c->placedStamp_ = stamp;
    // The centre is scaled before it is rotated: a centre of (0, 1, 0) at scale 2 lies 2 m along
    // the object's own Y axis.
    o->setWorldTransform(toBt(p + q * (c->center * c->placedScale_), q));
    world_->updateSingleAabb(o);
  }
}

void PhysicsWorld::syncTransformsOut() {
  for (RigidBody* b : bodies_) {
    btRigidBody* body = b->body_;
    if (!body) continue;
    // A sleeping body has not moved, and writing its pose would only disturb the stamps. Kinematic
    // bodies are written whether active or not.
    if (b->synced_ && !body->isActive() && !b->isKinematic) continue;
    const btTransform& tr = body->getWorldTransform();
    const Quat q = glm::normalize(toQuat(tr.getRotation()));
    const Vec3 p = toVec(tr.getOrigin()) - q * b->comLocal_;
    Transform& t = b->transform();
    t.setPositionAndRotation(p, q);
    // Read back from the Transform instead of taken from p and q, because going through the parent
    // can round the numbers. syncTransformsIn() compares exactly, and a tiny difference would look
    // like a teleport and stop the body.
    b->syncedPosition_ = t.position();
    b->syncedRotation_ = t.rotation();
    b->syncedStamp_ = t.placeStamp();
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
  // Keeps the state from before the solver changes it, since impact speeds are reported as they
  // were before the step.
  for (RigidBody* b : bodies_)
    b->rememberPreStep();
  for (RigidBody* b : bodies_)
    if (!b->wheels_.empty()) WheelSolver::run(*this, *b, kStep);
  for (RigidBody* b : bodies_)
    b->applyStepForces();
  // With zero substeps Bullet advances once by exactly kStep, with no time carried over and no
  // interpolation.
  world_->stepSimulation(kStep, 0);
  // Bullet works out the bounding boxes before it moves the bodies, so after a step they lag
  // behind.
  aabbsStale_ = true;
  ++steps_;
  syncTransformsOut();
  for (WheelCollider* w : wheels_)
    if (w->attachedRigidbody()) WheelSolver::afterStep(*w);

  // Events come last, when Transforms and wheels are up to date, because listeners may move,
  // disable or destroy objects.
  collectPairs();
  deliverContacts();
}

// Hashes the exact bits of pose and velocity in serial order, so two runs match only if they agree
// to the last bit; even 0 and -0 differ. Bodies not yet built are left out.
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
  // The registered name is spelt with a small b, unlike the class. Collider itself is abstract and
  // cannot be created, so only its concrete kinds are added.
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
