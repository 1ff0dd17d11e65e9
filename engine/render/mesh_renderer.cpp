/*
 * Turns a renderer's scene fields into the two things a draw needs, a material and a mesh, each
 * made on first request and then kept. The material is filled once, while the mesh is dropped by
 * rebuildMesh() and made again on the next meshData() call. Shape choice is split between
 * meshData(), which picks the geometry, and meshScale(), which stretches it in drawMatrix(), so
 * both switches must agree on which shapes are unit sized. Meshes that have dimensions baked in
 * carry those dimensions in their sharing key.
 */
#include "engine/render/mesh_renderer.h"

#include <fmt/format.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"

namespace bp {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh,
          "shape drawn: Box, Plane, Quad, Cylinder, RoundedBox, Sphere or Wheel")
      .field("size", &MeshRenderer::size, unit::m,
             "extents: box, rounded box, sphere (x, y, z); plane (x, -, z); quad (x, y); cylinder "
             "(diameter, height, diameter); wheel (width, diameter, diameter)")
      .field("radius", &MeshRenderer::radius, unit::m, "edge radius of a RoundedBox")
      .field("tiles", &MeshRenderer::tiles, "how often the texture repeats across a Plane")
      .field("color", &MeshRenderer::color, "surface colour (and opacity when transparent)")
      .field("specColor", &MeshRenderer::specColor, "colour of the shine")
      .field("emission", &MeshRenderer::emission, "light the surface gives off itself")
      .field("glossiness", &MeshRenderer::glossiness, unit::fraction,
             "how tight the shine is (0: dull, 1: mirror-like)")
      .picture("texture", &MeshRenderer::texture,
               "picture under the assets laid on the surface; empty: plain colour")
      .field("textureOffset", &MeshRenderer::textureOffset, "texture shift, in texture repeats")
      .field("textureScale", &MeshRenderer::textureScale, "texture repeats across the surface")
      .field("transparent", &MeshRenderer::transparent,
             "drawn with color's opacity, after the solid things")
      .field("unlit", &MeshRenderer::unlit, "shows its colour as is, without light or shade")
      .field("castShadows", &MeshRenderer::castShadows, "throws a shadow")
      .field("receiveShadows", &MeshRenderer::receiveShadows, "shadows fall on it");
}

// The fields are copied only once: a change to `color` or `texture` after the first call doesn't
// reach the material.
Material& MeshRenderer::material() {
  if (!materialBuilt_) {
    materialBuilt_ = true;
    material_.setColor("_Color", color);
    material_.setColor("_SpecColor", specColor);
    material_.setColor("_EmissionColor", emission);
    material_.setFloat("_Glossiness", glossiness);
    material_.setTexture("_MainTex", texture);
    material_.setTextureOffset("_MainTex", textureOffset);
    material_.setTextureScale("_MainTex", textureScale);
    material_.blend = transparent ? BlendMode::Transparent : BlendMode::Opaque;
    material_.unlit = unlit;
  }
  return material_;
}

// Returns a reference to the cached pointer, which setMesh() and rebuildMesh() change; copy the
// pointer to hold on to a mesh.
const std::shared_ptr<const MeshData>& MeshRenderer::meshData() {
  if (mesh_) return mesh_;
  switch (mesh) {
    case MeshShape::Box:
      mesh_ = sharedShape("box", [] { return shapes::box(); });
      break;
    case MeshShape::Plane:
      // The tiles are part of the key because they are baked into the UVs: tiles (4, 2) give
      // "plane 4 2". The size is left out, since meshScale() applies it.
      mesh_ = sharedShape(fmt::format("plane {} {}", tiles.x, tiles.y),
                          [this] { return shapes::plane(Vec2(1.0f), tiles); });
      break;
    case MeshShape::Quad:
      mesh_ = sharedShape("quad", [] { return shapes::quad(); });
      break;
    case MeshShape::Cylinder:
      mesh_ = sharedShape("cylinder", [] {
        return shapes::withStandIns(shapes::cylinder(0.5f, 1.0f, 24), {8, 12, 16}, 0.7f, 1,
                                    [](int n) { return shapes::cylinder(0.5f, 1.0f, n); });
      });
      break;
    case MeshShape::Sphere:
      mesh_ = sharedShape("sphere", [] {
        return shapes::withStandIns(shapes::sphere(0.5f, 20), {8, 12, 16}, 1.0f, 1,
                                    [](int n) { return shapes::sphere(0.5f, n); });
      });
      break;
    case MeshShape::RoundedBox:
      // Stretching a unit mesh would distort the round edges, so size and radius are baked in and
      // both belong in the key.
      mesh_ = sharedShape(fmt::format("rbox {} {} {} {}", size.x, size.y, size.z, radius), [this] {
        // Edge radius, held to half the shortest side, relative to half the box's diagonal. Size
        // (2, 0.5, 4) with radius 0.2 gives 0.2 / 2.25, about 0.089. The 1e-6 floor keeps a zero
        // size from dividing by zero.
        const float share = std::min(radius, 0.5f * std::min({size.x, size.y, size.z})) /
                            std::max(glm::length(size) * 0.5f, 1e-6f);
        return shapes::withStandIns(shapes::roundedBox(size, radius), {1}, share, 4,
                                    [this](int) { return shapes::roundedBox(size, radius, 1); });
      });
      break;
    case MeshShape::Wheel:
      // size.z is neither used nor in the key: the diameter comes from size.y alone.
      mesh_ = sharedShape(fmt::format("wheel {} {}", size.x, size.y),
                          [this] { return shapes::wheel(size.y * 0.5f, size.x); });
      break;
    case MeshShape::Custom:
      // Reached when no mesh was set, or after rebuildMesh() dropped the one set by code. An empty
      // mesh keeps the result non-null.
      mesh_ = std::make_shared<const MeshData>();
      break;
  }
  return mesh_;
}

void MeshRenderer::setMesh(std::shared_ptr<const MeshData> data) {
  mesh = MeshShape::Custom;
  // Null becomes an empty mesh, so meshData() finds the pointer set and doesn't enter its switch.
  mesh_ = data ? std::move(data) : std::make_shared<const MeshData>();
}

Vec3 MeshRenderer::meshScale() const {
  switch (mesh) {
    case MeshShape::Box:
    case MeshShape::Cylinder:
    case MeshShape::Sphere:
      return size;
    case MeshShape::Plane:
      // The unused axis gets 1, so a size.y of 0 doesn't make the matrix singular.
      return {size.x, 1.0f, size.z};
    case MeshShape::Quad:
      return {size.x, size.y, 1.0f};
    // RoundedBox and Wheel are already built at their size; scaling again would make a 2 m box 4 m
    // wide. Custom meshes ignore `size`.
    default:
      return Vec3(1.0f);
  }
}

Mat4 MeshRenderer::drawMatrix() const {
  // glm::scale multiplies on the right, so the stretch runs along the object's own axes, before
  // its rotation.
  return glm::scale(transform().localToWorldMatrix(), meshScale());
}

}  // namespace bp
