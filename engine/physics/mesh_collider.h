// MeshCollider: a convex hull or a static triangle mesh built from a procedural mesh in data.
//
// The mesh is described in the scene (models are drawn by the renderer, which keeps its own
// copy): `mesh` "box" (a box of `meshSize`), "ramp" (a wedge of `meshSize` rising along +Z from
// height 0 at z = -size.z/2 to size.y at z = +size.z/2) or "custom" (`vertices` and triangle
// `indices`, three per triangle, counter-clockwise seen from outside). With `convex` the hull of
// the vertices is used (any body may carry it); without, the triangles themselves, which only
// static colliders may use: on a body a non-convex mesh is taken as its hull, with a warning.
#pragma once

#include <string>
#include <vector>

#include "engine/physics/collider.h"

namespace bp {

class MeshCollider : public Collider {
 public:
  /// "box", "ramp" or "custom".
  std::string mesh = "box";
  /// Size of the "box" and "ramp" meshes (metres).
  Vec3 meshSize{1};
  /// Vertices of a "custom" mesh (local metres).
  std::vector<Vec3> vertices;
  /// Triangles of a "custom" mesh: three vertex indices each.
  std::vector<int> indices;
  /// Use the convex hull of the vertices instead of the triangles.
  bool convex = false;

  static void describe(TypeBuilder<MeshCollider>& t) {
    t.inherit<Collider>()
        .field("mesh", &MeshCollider::mesh,
               "shape: \"box\", \"ramp\" or \"custom\" (from vertices and indices)")
        .field("meshSize", &MeshCollider::meshSize, unit::m,
               "size of the \"box\" and \"ramp\" shapes")
        .field("vertices", &MeshCollider::vertices, unit::m,
               "corners of a \"custom\" shape in the object's local space")
        .field("indices", &MeshCollider::indices,
               "triangles of a \"custom\" shape: three vertex numbers each")
        .field(
            "convex", &MeshCollider::convex,
            "use the hull around the vertices instead of the triangles (needed on moving bodies)");
  }

  MeshCollider();
  ~MeshCollider() override;

  /// The vertices and triangle indices of the described mesh (local, unscaled). Returns an
  /// error text naming the object and field when the description is bad, else empty.
  std::string buildMesh(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const;

  std::unique_ptr<btCollisionShape> createShape(const Vec3& scale) override;
  float volume(const Vec3& scale) const override;

 private:
  std::unique_ptr<btTriangleMesh> triangles_;
};

}  // namespace bp
