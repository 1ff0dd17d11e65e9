// The renderer's view of one frame's world: the meshes it has uploaded, the items gathered from
// the live scenes (one per mesh renderer, ground cell, sprite or 3D text) and a camera's frustum.
//
// Internal to bp_render: the renderer fills a fresh list of items every frame, and the draw
// list and the shadow pass refer to them by index. Pointers to GpuMesh stay valid for the frame
// (the renderer purges unused meshes only between frames). Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/render/gl.h"
#include "engine/render/mesh.h"

namespace bp::render {

/// A mesh in GL buffers, with its bounds.
struct GpuMesh {
  std::weak_ptr<const MeshData> owner;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  int64_t lastUsed = 0;
  // Bounding sphere in mesh space, for culling, and box, for shadows.
  Vec3 centre{0.0f};
  float radius = 0.0f;
  Vec3 boxMin{0.0f}, boxMax{0.0f};
};

/// Per-instance data, matching attributes 4..11 of the world shaders.
struct Instance {
  Mat4 model;
  Color color;
  Vec4 specular;  // rgb + glossiness
  Vec4 emission;  // rgb; a: 1 when the item is in this frame's shadow map (its bias)
  Vec4 uvst;      // offset xy, scale zw
};

/// One thing to draw this frame.
struct Item {
  GpuMesh* mesh = nullptr;
  const MeshData* data = nullptr;  // owned by the scene's renderer or the frame's batch
  GLuint texture = 0;
  int texMode = 0;  // 0 none, 1 rgba, 2 alpha in red
  bool unlit = false;
  bool transparent = false;
  bool glossy = false;  // per-pixel lighting for a sharp highlight
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = 0;
  int sortingOrder = 0;
  Instance inst;
  int triangles = 0;
  // World bounding sphere.
  Vec3 centre{0.0f};
  float radius = -1.0f;  // < 0: never culled
};

/// Sets the item's world bounding sphere from its mesh and model matrix.
inline void setBounds(Item& it) {
  const Mat4& m = it.inst.model;
  it.centre = Vec3(m * Vec4(it.mesh->centre, 1.0f));
  const float s =
      std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                          glm::dot(Vec3(m[2]), Vec3(m[2]))}));
  it.radius = it.mesh->radius * s;
}

/// Planes of a view-projection's frustum (ax + by + cz + d >= 0 inside), Gribb-Hartmann.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
    for (Vec4& p : planes)
      p /= glm::length(Vec3(p));
  }
  /// Whether any of the item's bounding sphere lies inside (items without bounds always do).
  bool visible(const Item& it) const {
    if (it.radius < 0) return true;
    for (const Vec4& p : planes)
      if (glm::dot(Vec3(p), it.centre) + p.w < -it.radius) return false;
    return true;
  }
};

}  // namespace bp::render
