// MeshData: triangles on the CPU (positions, normals, texture coordinates, vertex colours) and
// the procedural shapes the game is built from: boxes, planes, cylinders, rounded boxes,
// spheres and car wheels.
//
// Meshes are plain values; renderers share them through std::shared_ptr<const MeshData> and
// the Renderer uploads each distinct mesh once. Front faces wind counter-clockwise about their
// outward normal (right-hand rule on the raw coordinates); the Renderer accounts for the
// left-handed view. Building a shape costs O(vertices); cache shapes with sharedShape.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace bp {

struct Vertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  Vec2 uv{0.0f};
  /// Vertex colour, multiplied with the material colour (RGBA8, 0xAABBGGRR).
  uint32_t color = 0xffffffffu;
};

/// Packs a colour into a vertex colour.
uint32_t packColor(const Color& c);
Color unpackColor(uint32_t rgba);

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  /// A cheaper version of the same shape, drawn instead when the mesh's bounding sphere is
  /// under `lodPixels` pixels in radius on screen (texels in a shadow map); it may have its
  /// own. On software rasterisers every tiny triangle costs a block of pixels' shading, so
  /// round shapes far away drop segments before their outline could show it.
  std::shared_ptr<const MeshData> lod;
  float lodPixels = 0.0f;

  size_t triangleCount() const { return indices.size() / 3; }
  /// Smallest box holding every vertex (zero box when empty). O(vertices).
  void bounds(Vec3& min, Vec3& max) const;
  /// Appends `other` moved by `transform` (normals rotated) and tinted with `tint`.
  void append(const MeshData& other, const Mat4& transform = Mat4(1.0f),
              const Color& tint = Color{});
};

/// Procedural shapes. Sizes in metres; shapes are centred on the origin unless noted.
namespace shapes {
/// Axis-aligned box of `size`, one face per side with its own normals and 0..1 UVs.
MeshData box(const Vec3& size = Vec3(1.0f));
/// Flat rectangle in the XZ plane facing +Y, `size` = (x, z), `tiles` repeats of the UV.
MeshData plane(const Vec2& size = Vec2(1.0f), const Vec2& tiles = Vec2(1.0f));
/// Quad in the XY plane facing -Z (toward a camera looking down +Z), `size` = (x, y).
MeshData quad(const Vec2& size = Vec2(1.0f));
/// Cylinder along Y with caps, `segments` around (at least 3).
MeshData cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
/// Box with edges rounded by `radius` (clamped to half the smallest side), `segments` per
/// quarter circle (at least 1).
MeshData roundedBox(const Vec3& size, float radius, int segments = 3);
/// UV sphere, `segments` around and segments/2 from pole to pole.
MeshData sphere(float radius = 0.5f, int segments = 16);
/// `full` given stand-ins built by `build(n)` for each n of `steps` (coarsest first, all
/// fewer segments than `full` has): each is used below the pixel radius at which its outline
/// strays half a pixel from the round one. `roundShare` is the rounded part's radius over the
/// bounding radius (1 for spheres), `sidesPerSegment` the polygon sides one segment makes (4
/// for the quarter circles of rounded boxes). O(vertices of all versions).
MeshData withStandIns(MeshData full, std::initializer_list<int> steps, float roundShare,
                      int sidesPerSegment, const std::function<MeshData(int)>& build);
/// Car wheel turning about X: a dark tyre of `radius` and `width` with a light rim of
/// `spokes` spokes, so that rolling and steering show. Below 14 pixels of radius it is drawn
/// as a plain tyre and rim (spokes thinner than a pixel).
MeshData wheel(float radius, float width, int spokes = 5,
               const Color& tyre = {0.08f, 0.08f, 0.09f, 1},
               const Color& rim = {0.78f, 0.8f, 0.84f, 1});
}  // namespace shapes

/// Returns the mesh cached under `key`, building it with `build` when no live copy exists.
/// The cache holds weak references only: a mesh goes when its last user does. Main thread.
std::shared_ptr<const MeshData> sharedShape(const std::string& key,
                                            const std::function<MeshData()>& build);

}  // namespace bp
