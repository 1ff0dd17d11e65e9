// The queries of a PhysicsWorld: rays and sphere casts through Bullet's broadphase tree, with
// boxes answered exactly. Cost: one broadphase walk plus one narrow test per candidate (a few
// microseconds for a level's ray).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace bp {

namespace {

// Bullet's ray test against convex shapes is iterative and loses precision on large boxes (a
// floor of 2 km is off by tens of centimetres); boxes are answered exactly instead.
// Returns false when the exact test misses; else sets fraction, normal and point.
bool exactRayBox(const btVector3& h, const btTransform& t, const btVector3& from,
                 const btVector3& to, float& fraction, btVector3& normal, btVector3& point) {
  // In the box's own frame the faces are axis-aligned. The direction is left unnormalised, so
  // every t below is already a fraction of the way from `from` to `to`.
  const btTransform inv = t.inverse();
  const btVector3 o = inv(from);
  const btVector3 d = inv.getBasis() * (to - from);
  float tmin = -1e30f, tmax = 1e30f;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: the ray either stays outside them and misses, or they put no
    // limit on it.
    if (std::abs(d[i]) < 1e-12f) {
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    // Entry and exit for one pair of faces. With half extents of 1 at the origin and a ray from x
    // = -5 to x = 5, t1 = 4/10 and t2 = 6/10, so the fraction is 0.4 and the normal (-1,0,0).
    float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
  }
  // The latest entry must come before the earliest exit and within the segment. An entry at or
  // below 0 means the ray starts inside the box or has it behind, which counts as a miss.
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
  // The lower limit keeps the radius above zero, as query takes exactly 0 to mean a ray.
  return query(origin, direction, std::max(radius, 1e-4f), hit, options);
}

bool PhysicsWorld::query(const Vec3& origin, const Vec3& direction, float radius, RaycastHit& hit,
                         const QueryOptions& o) {
  // Pending bodies and colliders must be built before the tree is walked, and their bounds brought
  // up to date, or the walk could miss them. The flag spares further queries the update until it
  // is set again.
  flush();
  if (aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  const float len = glm::length(direction);
  // Written as a negated comparison so that a NaN length is refused as well as zero. `hit` is left
  // untouched on every failure.
  if (!(len > 0.0f)) return false;
  const Vec3 dir = direction / len;
  // Very long rays lose precision in Bullet; 10 km is beyond any level.
  const float dist = std::min(o.maxDistance, 10000.0f);
  if (!(dist > 0.0f)) return false;
  const btVector3 from = toBt(origin), to = toBt(origin + dir * dist);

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
    // Bullet's tree walk reads these inverse directions, signs and length from the callback, so
    // they must be filled in before rayTest. A zero component gets a huge value in place of a
    // division by zero.
    collect.m_rayDirectionInverse[i] = rd[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / rd[i];
    collect.m_signs[i] = collect.m_rayDirectionInverse[i] < 0.0f;
  }
  collect.m_lambda_max = rd.dot(to - from);
  // Widens the tree walk by the sphere's radius, so objects that only the sphere's edge reaches
  // become candidates too; for a ray it is zero.
  const btVector3 ext(radius, radius, radius);
  broadphase_->rayTest(from, to, collect, -ext, ext);

  const btCollisionObject* bestObj = nullptr;
  Collider* bestCollider = nullptr;
  btVector3 bestNormal(0, 1, 0), bestPoint(0, 0, 0);
  // Hits lie at fractions up to 1, so the first accepted one always replaces this.
  float bestFraction = 2.0f;
  btSphereShape sphere(std::max(radius, 1e-4f));

  auto consider = [&](const btCollisionObject* co, int child, const btCollisionShape* shape,
                      const btTransform& t) {
    Collider* c = colliderOf(co, child);
    if (!c) return;
    // Tested per collider rather than per Bullet object, since the parts of one compound body can
    // sit on objects with different layers.
    if (!((o.layerMask >> c->gameObject().layer) & 1u)) return;
    if (o.triggers == QueryTriggers::Ignore && c->isTrigger) return;
    float fr = 2.0f;
    btVector3 n(0, 1, 0), p(0, 0, 0);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      // Exact: Bullet's iterative test is off by decimetres on a 2 km floor. A sphere cast
      // against a box is a ray against the box grown by the radius (edges count as faces).
      const auto* box = static_cast<const btBoxShape*>(shape);
      if (!exactRayBox(box->getHalfExtentsWithMargin() + ext, t, from, to, fr, n, p)) return;
      // The hit on the grown box is where the sphere's centre stops; stepping back along the
      // normal gives the point on the real face. For a face at x = -1 and radius 0.5 the centre
      // stops at -1.5 and the point is -1.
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
    // On a tie the candidate met first stays, so the result follows the stable order of the walk.
    if (fr >= bestFraction) return;
    bestFraction = fr;
    bestObj = co;
    bestCollider = c;
    bestNormal = n;
    bestPoint = p;
  };

  for (const btCollisionObject* co : collect.objects) {
    if (o.triggers == QueryTriggers::Ignore && isTriggerObject(co)) continue;
    // ownerOf also covers triggers that ride on the ignored body, not just its solid parts.
    if (o.ignoreBody && ownerOf(co) == o.ignoreBody) continue;
    const btCollisionShape* shape = co->getCollisionShape();
    const btTransform& t = co->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      const auto* comp = static_cast<const btCompoundShape*>(shape);
      // Each child is tested on its own, so that the hit names the exact part and box children get
      // the exact test.
      for (int i = 0; i < comp->getNumChildShapes(); ++i)
        consider(co, i, comp->getChildShape(i), t * comp->getChildTransform(i));
    } else {
      consider(co, -1, shape, t);
    }
  }
  if (!bestObj) return false;
  hit.point = toVec(bestPoint);
  hit.normal = glm::normalize(toVec(bestNormal));
  // The fraction is of the clamped length, not of the caller's vector: 0.4 with a maxDistance of
  // 50 is 20 m, however long `direction` was.
  hit.distance = bestFraction * dist;
  hit.collider = bestCollider;
  hit.rigidbody = bestCollider->body_;
  hit.gameObject = &bestCollider->gameObject();
  return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& centre, float radius,
                                                   const QueryOptions& o) {
  flush();
  if (aabbsStale_) {
    world_->updateAabbs();
    aabbsStale_ = false;
  }
  btSphereShape sphere(std::max(radius, 1e-4f));
  // A temporary object that is never added to the world; contactTest only needs its shape and
  // transform.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
  struct Collect : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld* world;
    const QueryOptions* options;
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    // Replaces Bullet's default group and mask test, so the layer pair rules do not limit what the
    // probe finds; layers are checked per collider in addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (co == probe) return false;
      if (options->triggers == QueryTriggers::Ignore && isTriggerObject(co)) return false;
      return !(options->ignoreBody && ownerOf(co) == options->ignoreBody);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
      // Bullet can also report points that are still slightly apart; only touching or overlapping
      // ones count.
      if (cp.getDistance() > 0.0f) return 0.0f;
      // Bullet may pass the probe as either object, so the other one has to be picked out.
      const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
      Collider* c = world->colliderOf(other->getCollisionObject(), other->m_index);
      if (!c || !((options->layerMask >> c->gameObject().layer) & 1u)) return 0.0f;
      if (options->triggers == QueryTriggers::Ignore && c->isTrigger) return 0.0f;
      // One collider can report several contact points but is listed once, at its first.
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
      return 0.0f;
    }
  } collect;
  collect.world = this;
  collect.options = &o;
  collect.probe = &probe;
  world_->contactTest(&probe, collect);
  return collect.found;
}

}  // namespace bp
