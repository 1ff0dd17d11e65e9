/*
 * Builds a collision shape from a mesh described by name and size or by explicit vertices.
 * buildMesh() checks the description and produces unscaled points and triangles; createShape() and
 * volume() each call it afresh and apply the scale themselves. A bad description comes back as an
 * error text, which createShape() logs before falling back to a box and volume() answers with 0.
 */
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/rigid_body.h"

namespace bp {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

std::string MeshCollider::buildMesh(std::vector<Vec3>& v, std::vector<int>& idx) const {
  v.clear();
  idx.clear();
  const std::string where = gameObject().path() + ": MeshCollider";
  if (mesh == "box" || mesh == "ramp") {
    const Vec3 h = glm::abs(meshSize) * 0.5f;
    if (h.x <= 0 || h.y <= 0 || h.z <= 0)
      return where + ".meshSize must be positive on every axis (metres)";
    if (mesh == "box") {
      // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z. The
      // triangle list below depends on this order.
      for (int i = 0; i < 8; ++i)
        v.push_back({(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
      idx = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    } else {
      // Wedge: bottom at y = 0, rising from the back (z = -h.z) to the front (z = +h.z).
      const float H = meshSize.y;
      // A meshSize of (4, 2, 6) spans y from 0 to 2 and z from -3 to 3: unlike the box, the wedge
      // is not centred in height.
      v = {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {-h.x, 0, h.z},
           {h.x, 0, h.z},   {-h.x, H, h.z}, {h.x, H, h.z}};
      idx = {0, 1, 2, 1, 3, 2, 0, 4, 1, 1, 4, 5, 2, 3, 4, 3, 5, 4, 0, 2, 4, 1, 5, 3};
    }
    return {};
  }
  if (mesh == "custom") {
    if (vertices.size() < 3) return where + ".vertices needs at least 3 points for a custom mesh";
    // A hull needs only points, so a convex mesh may leave indices empty; those given are still
    // range-checked below.
    if (!convex && (indices.empty() || indices.size() % 3 != 0))
      return where + ".indices must hold three vertex indices per triangle (has " +
             std::to_string(indices.size()) + ")";
    for (size_t i = 0; i < indices.size(); ++i)
      if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
        return where + ".indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) +
               " is outside the " + std::to_string(vertices.size()) + " vertices";
    v = vertices;
    idx = indices;
    return {};
  }
  return where + ".mesh '" + mesh + "' is not one of box, ramp, custom";
}

std::unique_ptr<btCollisionShape> MeshCollider::createShape(const Vec3& scale) {
  std::vector<Vec3> v;
  std::vector<int> idx;
  if (std::string err = buildMesh(v, idx); !err.empty()) {
    log::error("{}; using a 1 m box", err);
    return std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  }
  bool useHull = convex;
  if (!useHull && attachedRigidbody()) {
    log::warn("{}: a MeshCollider on a rigid body must be convex; using the hull of its mesh",
              gameObject().path());
    useHull = true;
  }
  if (useHull) {
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false skips the bounds update per point; recalcLocalAabb() does it once after the
    // loop.
    for (const Vec3& p : v)
      hull->addPoint(toBt(p * scale), false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
  }
  // The Bullet shape points to this data without owning it, so the collider keeps it. Another call
  // replaces it, after which a shape from an earlier call must not be used.
  triangles_ = std::make_unique<btTriangleMesh>();
  for (size_t i = 0; i + 2 < idx.size(); i += 3)
    triangles_->addTriangle(toBt(v[static_cast<size_t>(idx[i])] * scale),
                            toBt(v[static_cast<size_t>(idx[i + 1])] * scale),
                            toBt(v[static_cast<size_t>(idx[i + 2])] * scale));
  return std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true);
}

float MeshCollider::volume(const Vec3& scale) const {
  std::vector<Vec3> v;
  std::vector<int> idx;
  if (!buildMesh(v, idx).empty() || v.empty()) return 0.0f;
  Vec3 lo = v[0] * scale, hi = lo;
  for (const Vec3& p : v) {
    lo = glm::min(lo, p * scale);
    hi = glm::max(hi, p * scale);
  }
  // This is the volume of the bounding box: a ramp of 4 x 2 x 6 counts as 48, though the wedge
  // itself fills 24.
  const Vec3 e = hi - lo;
  return e.x * e.y * e.z;
}

}  // namespace bp
