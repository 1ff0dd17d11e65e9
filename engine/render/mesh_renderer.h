// MeshRenderer: draws a procedural shape (or a mesh set by code) with its own Material.
//
// Scene data names the shape and its size; the material starts from the colour, texture and
// flag fields and is then the one source of truth (game code changes it through material()).
// Unit shapes (Box, Plane, Quad, Cylinder, Sphere) are shared by every renderer and stretched
// by `size`, so level geometry made of boxes costs one mesh and is drawn instanced.
//
//   { "type": "MeshRenderer", "mesh": "RoundedBox", "size": [2, 0.5, 4], "radius": 0.2,
//     "color": [0.9, 0.2, 0.1, 1], "texture": "textures/road.png", "textureOffset": [0, 0] }
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace bp {

enum class MeshShape { Box, Plane, Quad, Cylinder, RoundedBox, Sphere, Wheel, Custom };

class MeshRenderer : public Component {
 public:
  MeshShape mesh = MeshShape::Box;
  /// Metres: box/rounded box/sphere extents; plane (x, -, z); quad (x, y); cylinder
  /// (diameter, height, diameter); wheel (width, diameter, diameter).
  Vec3 size{1.0f};
  /// Edge radius of a rounded box (metres).
  float radius = 0.1f;
  /// UV repeats of a plane.
  Vec2 tiles{1.0f};
  // Initial material values (see material.h for their meaning).
  Color color;
  Color specColor{0.2f, 0.2f, 0.2f, 1.0f};
  Color emission{0.0f, 0.0f, 0.0f, 1.0f};
  float glossiness = 0.4f;
  std::string texture;
  Vec2 textureOffset{0.0f};
  Vec2 textureScale{1.0f};
  bool transparent = false;
  bool unlit = false;
  bool castShadows = true;
  bool receiveShadows = true;

  static void describe(TypeBuilder<MeshRenderer>& t);

  /// The renderer's material, built from the fields above on first use.
  Material& material();
  const Material& material() const { return const_cast<MeshRenderer*>(this)->material(); }

  /// The mesh, built (or taken from the shared shapes) on first use; after changing `mesh`,
  /// `size` or `radius` call rebuildMesh().
  const std::shared_ptr<const MeshData>& meshData();
  /// Replaces the mesh with one made by code (mesh becomes Custom).
  void setMesh(std::shared_ptr<const MeshData> data);
  void rebuildMesh() { mesh_.reset(); }
  /// Scale applied to the shared unit mesh (identity for meshes built at their size).
  Vec3 meshScale() const;
  /// Object-to-world matrix of the drawn mesh (the transform times meshScale()).
  Mat4 drawMatrix() const;

 private:
  Material material_;
  bool materialBuilt_ = false;
  std::shared_ptr<const MeshData> mesh_;
};

}  // namespace bp

BP_ENUM_NAMES(bp::MeshShape, {"Box", 0}, {"Plane", 1}, {"Quad", 2}, {"Cylinder", 3},
              {"RoundedBox", 4}, {"Sphere", 5}, {"Wheel", 6}, {"Custom", 7});
