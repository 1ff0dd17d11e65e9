// The sun's shadow pass: fits a shadow map to the casters that can shade the first camera's
// view and draws their depth into it, before any camera draws. The world shaders then read the
// map through ShadowFrame's matrix and bias, and only items a caster can shade get the shadow
// variant of the world program.
//
// The map's texels keep one world size for a camera lens (so that edges do not swim as the
// camera moves); the map covers the casters that can shade the view up to the light's shadow
// distance, and shrinks to the smallest power of two that holds them.
//
// Cost: 0.9 to 1.2 ms of a level frame (1280×720, llvmpipe with two threads, a 512-texel map),
// fitting and filling together. The fill rate of the map's clear and depth writes is what
// counts on a software rasteriser, hence the smallest map that holds the casters, no ground
// planes among the casters, and stand-ins for casters that cover few texels.
//
// Internal to bp_render: owned by the renderer, created with the GL context, main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/render_item.h"

namespace bp {
class Camera;
class Light;
struct FrameStats;
}  // namespace bp

namespace bp::render {

/// Light-space box: xy in the light's view (metres), z along the light's direction.
struct ShadowBox {
  Vec3 min{0.0f}, max{0.0f};
  bool empty() const { return min.x >= max.x || min.y >= max.y; }
};

/// An item's mesh box seen along the light: its light-space bounds, the light-plane (xy)
/// positions of its corners and the normals of the outline's edges (a box's outline has edges
/// along the three projected box edges).
struct LightHull {
  ShadowBox box;
  Vec2 corner[8];
  Vec2 normal[3];
};

/// The item's hull in the light's view `lightView` (items without bounds get an endless box).
LightHull lightHull(const Item& it, const Mat4& lightView);
/// Whether a receiver can lie in a caster's shadow: behind it along the light, and their
/// outlines on the light plane overlap (separating axes of both).
bool canShade(const LightHull& caster, const LightHull& receiver);

/// What the cameras need of this frame's shadow map.
struct ShadowFrame {
  /// The map was drawn this frame; otherwise nothing receives a shadow.
  bool on = false;
  /// World to the map's texture space (xy) and depth (z).
  Mat4 matrix{1.0f};
  /// Depth bias of a lookup: world offset along the normal, slope and constant (map depth).
  /// Only surfaces drawn into the map take it (the world shader's instance flag): the others
  /// cannot shadow themselves, and biasing them would lift shadows off their casters' feet.
  Vec3 bias{0.0f};
  /// The light's view (from the origin along its direction).
  Mat4 lightView{1.0f};
  /// Outlines along the light of the casters drawn into the map: a receiver whose outline
  /// misses all of them (or that lies in front of them) is in full sun.
  std::vector<LightHull> footprints;
  /// Whether a caster's shadow can fall on `it` (items without bounds: always).
  bool canFallOn(const Item& it) const;
};

class ShadowPass {
 public:
  ShadowPass() = default;
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;
  ~ShadowPass();

  /// Builds the depth program and a first small map; `maxSize` is the largest map in texels
  /// per side. False with `error` when the driver refuses either.
  bool init(bool es, int maxSize, std::string& error);

  /// The item's mesh or the stand-in for its size in shadow-map texels.
  using StandIn = std::function<GpuMesh*(const Item& it, float texels)>;

  /// Fits the map to the casters among `opaque` (indices into `items`) that can shade `cam`'s
  /// view of a `screen`-sized target and, when `enabled` and any caster is in view, fills
  /// it. Casters whose shadow falls outside the view lose their castShadows flag for the
  /// frame. Leaves the shadow map's framebuffer bound when it drew.
  ShadowFrame run(std::vector<Item>& items, const std::vector<size_t>& opaque, const Camera& cam,
                  const Light& light, Vec2 screen, bool enabled, const StandIn& standIn,
                  InstanceBuffer& instances, FrameStats& stats);

  /// Draws nothing with the depth program into the map, so that the driver has built what a
  /// first caster needs (a draw of `indexCount` indices of the bound vertex array, whose
  /// instances place every vertex at one point). Leaves the map's framebuffer bound.
  void warm(GLsizei indexCount);

  /// The depth texture (compare mode), for the world shaders' shadow sampler.
  GLuint texture() const { return tex_; }

 private:
  /// Reallocates the map at `size` texels per side (a power of two) when it differs.
  void ensureMap(int size);
  /// Draws the casters' depth into the map (one instanced draw per mesh).
  void drawCasters(std::vector<Item>& items, const std::vector<size_t>& opaque, float texel,
                   const Mat4& lightViewProj, const StandIn& standIn, InstanceBuffer& instances,
                   FrameStats& stats);

  GLuint program_ = 0;
  GLint uLightViewProj_ = -1;
  GLuint fbo_ = 0, tex_ = 0;
  // The map: a square of `size_` texels (a power of two up to `maxSize_`, just large enough
  // for the casters in view), filtered for soft or hard shadows.
  int size_ = 0, maxSize_ = 1024, smallFrames_ = 0;
  bool linear_ = true;
};

}  // namespace bp::render
