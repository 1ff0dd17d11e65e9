// PhysicsWorld: the Bullet dynamics world of one scene.
//
// Created on first use with scene.system<PhysicsWorld>() (components do it when they become
// active) and destroyed with the scene. fixedStep, called by the engine once per physics step,
// does in this order: applies structure changes (bodies and colliders enabled or disabled since
// the last step), honours Transforms moved by game code (teleports), runs the wheels, steps
// Bullet exactly once by the fixed step (0.02 s; never substeps), writes body poses to their
// Transforms and finally delivers collision and trigger events (physics_events.h).
//
// Layers: queries test each collider's own GameObject layer; collision filtering uses the layer
// of the body's object for the colliders of a body, and the collider's own object layer for
// static colliders and triggers. Layer pairs that never collide are read from the asset file
// "physics.json" when it exists:
//   { "ignore": [["Player", "Ignore Raycast"], ["Parking", "Parking"]] }
// and can be changed with ignoreLayerCollision. Queries are valid at any time outside a step.
//
// Determinism: the same scene, the same inputs and the same step count give bit-identical body
// states (Bullet is driven in creation order and no unordered container is iterated).
//
// Its parts: physics_world.cpp (set-up, layer rules, registration, structure changes, the step),
// physics_world_bodies.cpp (building the Bullet objects), physics_world_contacts.cpp (pairs and
// their events) and physics_world_queries.cpp (rays and sphere casts).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_events.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btGeneric6DofSpring2Constraint;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;

namespace bp {

class Collider;
class ConfigurableJoint;
class RigidBody;
class WheelCollider;

/// The first thing a ray or sphere cast hit.
struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  /// Metres from the origin along the direction (for a sphere cast: of the sphere's centre).
  float distance = 0.0f;
  Collider* collider = nullptr;
  /// The hit collider's body, or nullptr for a static collider.
  RigidBody* rigidbody = nullptr;
  /// The hit collider's object.
  GameObject* gameObject = nullptr;
};

/// Whether queries see trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct QueryOptions {
  float maxDistance = std::numeric_limits<float>::infinity();
  uint32_t layerMask = kDefaultRaycastLayers;
  QueryTriggers triggers = QueryTriggers::Collide;
  /// Colliders of this body are skipped (a car casting from inside itself).
  const RigidBody* ignoreBody = nullptr;
};

class PhysicsWorld : public SceneSystem {
 public:
  /// The fixed step; a step of any other length is logged and taken as this one.
  static constexpr float kStep = 0.02f;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  /// Shortcut for scene.system<PhysicsWorld>().
  static PhysicsWorld& of(Scene& scene) { return scene.system<PhysicsWorld>(); }

  Scene& scene() const { return scene_; }
  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);

  // Queries. The origin of a ray inside a collider does not hit that collider. Cost: one
  // Bullet query through the broadphase tree (a few microseconds).
  /// First hit along `direction` (need not be unit) from `origin`.
  bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               const QueryOptions& options = {});
  /// First hit of a sphere of `radius` swept from `origin` along `direction`.
  bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                  const QueryOptions& options = {});
  /// Every collider that a sphere of `radius` at `centre` overlaps (touching counts), in a
  /// stable order; options.maxDistance is not used. A camera uses it to keep its lens out of
  /// walls and roofs.
  std::vector<Collider*> overlapSphere(const Vec3& centre, float radius,
                                       const QueryOptions& options = {});

  // Layer pairs. Changes apply to pairs that start touching afterwards.
  bool layersCollide(int a, int b) const;
  void ignoreLayerCollision(int a, int b, bool ignore = true);
  /// The layers that `layer` (0..31) collides with, one bit per layer.
  uint32_t collisionMask(int layer) const { return layerMatrix_[layer & 31]; }

  /// Steps done so far.
  int64_t stepCount() const { return steps_; }
  /// Bodies and colliders get serials in the order they are first added (the order of every
  /// walk over them); serials given from now on start at `next` when that is higher. For tests
  /// that stand for a long session.
  void setNextSerial(uint64_t next) { nextSerial_ = std::max(nextSerial_, next); }
  /// Hash (FNV-1a, 64 bits) of every body's position, rotation and velocities, bit for bit,
  /// in creation order. Equal hashes in two runs mean identical states.
  uint64_t stateHash();
  /// Every body in the world, in creation order.
  std::vector<RigidBody*> bodies() const;

  /// Applies pending structure changes now (the step and queries do it by themselves).
  void flush();
  /// The Bullet world (benchmarks and tests).
  btDiscreteDynamicsWorld& bullet() { return *world_; }
  /// The Bullet constraint the world built for joint `j`, or nullptr while there is none (the
  /// joint's body is not built yet, or the joint is disabled). Do not keep it: the world builds
  /// it again whenever either body is rebuilt.
  btGeneric6DofSpring2Constraint* constraintOf(const ConfigurableJoint& j) const;

  void fixedStep(float dt) override;
  void componentDestroyed(Component& c) override;

  // Registration, called by the components' onEnable/onDisable.
  void addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addWheel(WheelCollider& w);
  void removeWheel(WheelCollider& w);
  void addJoint(ConfigurableJoint& j);
  void removeJoint(ConfigurableJoint& j);
  /// The body's shape or mass changed: rebuild before the next step or query.
  void markDirty(RigidBody& b);
  /// A static collider's shape changed.
  void markDirty(Collider& c);

 private:
  /// What a pair of colliders did this step.
  enum class ContactKind { Enter, Stay, Exit };
  struct PairKey {
    uint64_t a, b;  // collider serials, a < b
    auto operator<=>(const PairKey&) const = default;
  };
  struct PairState {
    PairKey key{0, 0};
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    uint32_t firstContact = 0, numContacts = 0;  // in the contact pool of its step
    Vec3 relativeVelocity{0};                    // a minus b
    float impactSpeed = 0.0f;
  };
  struct RawPoint {
    PairKey key;
    Collider* a;
    Collider* b;
    bool trigger;
    ContactPoint cp;
  };
  // Broadphase filter: layer pairs, statics, triggers, and a body's own triggers
  // (physics_world.cpp, beside the layer rules).
  class Filter;
  /// A registered joint and what the world built for it: the constraint between the two
  /// bodies as they were (versions) when it was built.
  struct JointSlot {
    ConfigurableJoint* joint = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    RigidBody* builtA = nullptr;
    RigidBody* builtB = nullptr;
    int versionA = -1;
    int versionB = -1;
  };
  JointSlot* slotOf(const ConfigurableJoint& j);
  const JointSlot* slotOf(const ConfigurableJoint& j) const;

  // ---- Building Bullet objects (physics_world_bodies.cpp) ----
  void buildBody(RigidBody& b);
  void destroyBody(RigidBody& b);
  void buildStatic(Collider& c);
  void destroyStatic(Collider& c);
  void buildJoint(JointSlot& s);
  void destroyJoint(JointSlot& s);
  RigidBody* findBodyFor(const Component& c) const;

  // ---- Stepping (physics_world.cpp) ----
  void loadLayerRules();
  void syncTransformsIn();
  void syncTransformsOut();

  // ---- Contacts (physics_world_contacts.cpp) ----
  /// Reads this step's touching pairs from Bullet's manifolds into scratch_.
  void collectPairs();
  /// Compares them with the last step's and delivers the enters, stays and exits.
  void deliverContacts();
  /// `pool` holds the pair's contacts.
  void deliver(const PairState& p, ContactKind kind, const std::vector<ContactPoint>& pool);
  void deliverSide(Collider& self, Collider& other, bool trigger, ContactKind kind,
                   const Collision* col);
  /// Components of the collider's object and body object that listen, cached.
  const std::vector<Component*>& listenersOf(Collider& c);
  bool previouslyTouching(const PairKey& k) const;
  void endPairsOf(const Collider* c);
  Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
  /// Whether every contact of `o` belongs to one collider whatever its child index (all but
  /// the compound bodies of several colliders).
  static bool singleCollider(const btCollisionObject* o);
  /// The body a Bullet object belongs to: the body itself, or the body a trigger rides on
  /// (nullptr for a static collider).
  static const RigidBody* ownerOf(const btCollisionObject* o);

  // ---- Queries (physics_world_queries.cpp) ----
  bool query(const Vec3& origin, const Vec3& dir, float radius, RaycastHit& hit,
             const QueryOptions& o);

  Scene& scene_;
  Vec3 gravity_{0, -9.81f, 0};
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;  // a Filter
  uint32_t layerMatrix_[32];
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;  // every registered collider (statics, parts, triggers)
  std::vector<WheelCollider*> wheels_;
  std::vector<JointSlot> joints_;  // in the order the joints were enabled
  std::vector<PairState> pairs_;   // touching pairs of the last step, sorted by key
  std::vector<ContactPoint> contacts_;
  std::vector<PairState> scratch_;
  std::vector<ContactPoint> scratchContacts_;
  std::vector<RawPoint> rawPoints_;
  uint64_t listenerEpoch_ = 1;
  uint64_t nextSerial_ = 1;
  int64_t steps_ = 0;
  bool structureDirty_ = true;
  bool warnedStep_ = false;
  bool aabbsStale_ = true;
};

/// Registers the physics component types under their scene-data names: Rigidbody, BoxCollider,
/// SphereCollider, CapsuleCollider, MeshCollider, WheelCollider, ConfigurableJoint,
/// ContactLogger.
void registerPhysicsTypes(TypeRegistry& types);

}  // namespace bp
