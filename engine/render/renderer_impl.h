// The renderer's GL side and the passes of a frame, shared by renderer.cpp (resources and the
// frame's order), renderer_gather.cpp (gathering the live scenes) and renderer_passes.cpp (the
// world target, the cameras' passes and the overlays). The shadow pass and the draw list have
// their own files.
//
// A frame, in order, with what each step cost in levels 1, 11 and 25 of "Game_Theme_1"
// (1280×720, llvmpipe with two threads; the level frame benchmark with BAYPARK_RENDER_PROFILE=1
// prints the same split per level):
//   gather        0.5-0.6 ms  scene walk, items, uploads of new meshes and texts
//   shadows       0.9-1.2 ms  shadow_pass.h
//   overlays      2.2-2.4 ms  recording the UI and drawing it, together
//   world clear   one clear of the target, or none (see depthPhase)
//   per camera    draw list and opaque runs 9.6-10.9 ms (most of a frame: the pixels' shading),
//                 sky 0.5-0.6 ms, transparent runs 0.3 ms
//   world out     nothing (drawn straight into the window), the scaled-down world's blit, the
//                 samples' resolve or the edge pass (blitWorld; off on a software rasteriser,
//                 where multisampling or the pass makes a frame 2.6 times as long)
//   swap          0.5 ms
//
// Internal to bp_render; main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/painter2d.h"
#include "engine/render/render_item.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/shadow_pass.h"
#include "engine/render/texture_cache.h"

namespace bp {

class Camera;
class Light;

struct Renderer::Impl {
  using Item = render::Item;
  using GpuMesh = render::GpuMesh;
  using Draw = render::Draw;

  /// What the passes of one frame share.
  struct Frame {
    int64_t number = 0;
    Vec2 screen{0.0f};  // the window, pixels
    Vec2 target{0.0f};  // the world's target, pixels (smaller below render scale 1)
    bool scaled = false;
    // How the world's edges are smoothed this frame, the framebuffer the cameras draw into and
    // the single-sampled one that ends up with the world (0: the window).
    Antialiasing antialiasing = Antialiasing::None;
    GLuint worldFbo = 0, resolvedFbo = 0;
    std::vector<Camera*> cameras;  // by depth
    Light* light = nullptr;
    const RenderSettings* env = nullptr;
    std::vector<size_t> opaque, transparent;  // indices into items
    render::ShadowFrame shadow;
    // The sun as the world shaders see it.
    Vec3 lightDir{0.0f};
    Vec3 lightColor{0.0f};  // colour times intensity
    GLenum depthTest = GL_LEQUAL;
    FrameStats* stats = nullptr;
  };

  /// One camera's view of the world target.
  struct CameraView {
    Camera* cam = nullptr;
    GLint x = 0, y = 0;  // viewport, pixels
    GLsizei w = 0, h = 0;
    Mat4 viewProj{1.0f};
    Vec3 eye{0.0f}, forward{0.0f};
  };

  /// Program and texture bound while a camera's runs go out.
  struct WorldState {
    int boundKey = -1;
    GLuint boundTex = ~0u;
    int pendingTriangles = 0;
  };

  explicit Impl(const std::string& assetDir) : textures(assetDir), painter(textures, atlas) {}
  ~Impl();

  bool init(bool es, int shadowSize, std::string& error);
  GpuMesh* upload(const std::shared_ptr<const MeshData>& mesh, int64_t frame);
  /// The item's mesh or the stand-in its size calls for (`pixels`: its bounding radius on
  /// screen, or in shadow-map texels).
  GpuMesh* standIn(const Item& it, float pixels, int64_t frame);
  /// Drops meshes and text meshes no frame has used for a while.
  void purge(int64_t frame);
  /// Whether BAYPARK_RENDER_OFF leaves out this pass or feature.
  bool skipped(const char* pass) const { return skip.find(pass) != std::string::npos; }

  /// \name Gathering (renderer_gather.cpp)
  ///@{
  /// Fills `items`, `covers` and the frame's cameras, light, settings and item lists from the
  /// live scenes and the world sources.
  void gather(Frame& f, const std::vector<Scene*>& scenes,
              const std::vector<std::pair<int, WorldSource>>& sources);
  /// Adds a unit-plane item as cells of about kGroundCell metres (and keeps it as a cover).
  void splitPlane(const Item& plane, const Vec2& tiles);
  class Batch;
  ///@}

  /// \name Passes (renderer_passes.cpp)
  ///@{
  /// Records the overlay passes (the UI) into the painter, again when the glyph atlas started
  /// over meanwhile.
  void recordOverlays(const Frame& f, const std::vector<Pass>& passes);
  /// Picks and binds the world's target (window, scaled-down, multisampled) and clears it once
  /// (or alternates the depth range instead).
  void clearWorldTarget(Frame& f, float renderScale, Antialiasing antialiasing, int samples);
  /// Draws one camera: its viewport clear, opaque runs, sky and transparent runs.
  void drawCamera(Frame& f, size_t index);
  /// Brings an off-screen world to the window: resolves the samples, scales it up, or draws
  /// the edge pass (which also scales).
  void blitWorld(const Frame& f);
  /// Draws the recorded overlays over the whole window.
  void drawOverlays(const Frame& f);
  ///@}

  /// \name A camera's passes (renderer_passes.cpp)
  ///@{
  /// Clears a later camera's viewport, or the first one's when it covers part of the target.
  void clearViewport(const Frame& f, const CameraView& v, bool first);
  /// The camera's visible items as one draw list, its instances uploaded.
  render::DrawList cameraDrawList(const Frame& f, const CameraView& v);
  /// Draws runs [first, last) of `list` with the world programs.
  void drawRuns(const Frame& f, const CameraView& v, const render::DrawList& list, size_t first,
                size_t last, WorldState& state);
  /// The sky where nothing covers it (Skybox cameras only).
  void drawSky(const Frame& f, const CameraView& v);
  /// Binds the world program `key` with this camera's uniforms (unless bound already).
  bool useWorld(const Frame& f, const CameraView& v, int key, WorldState& state);
  /// The sky cells (of the sky grid, row-major) that no cover hides from a camera, as runs of
  /// [first, end) cells.
  std::vector<std::pair<int, int>> openSky(const Mat4& invViewProj, unsigned cullingMask) const;
  ///@}

  // A large opaque rectangle of the world (a ground plane before it is split into cells), for
  // finding the parts of the sky it hides.
  struct Cover {
    Mat4 toLocal;  // world to the unit plane's space (y = 0, x and z within +-0.5)
    int layer = 0;
  };
  std::vector<Cover> covers;

  TextureCache textures;
  GlyphAtlas atlas;
  Painter2D painter;
  // World programs, one per combination of features (texture mode, unlit, glossy, shadows,
  // fog), built on first use: a software rasteriser pays for every instruction on every pixel.
  struct WorldProgram {
    GLuint id = 0;
    GLint viewProj = -1, cameraPos = -1, cameraForward = -1, lightDir = -1, lightColor = -1,
          ambient = -1, shadowMatrix = -1, shadowBias = -1, shadowFloor = -1, shadowMap = -1,
          tex = -1, fog = -1, fogColor = -1;
  };
  static int worldKey(int texMode, bool unlit, bool glossy, bool shadow, bool fog) {
    if (unlit) glossy = shadow = false;
    return texMode | (unlit ? 4 : 0) | (glossy ? 8 : 0) | (shadow ? 16 : 0) | (fog ? 32 : 0);
  }
  WorldProgram* worldProgram(int key);
  WorldProgram worlds[64];
  bool es = false;
  GLuint sky = 0, skyVao = 0;
  GLint uSkyInv = -1, uSkyTop = -1, uSkyHorizon = -1;
  render::ShadowPass shadows;
  render::InstanceBuffer instances;
  // The world's depth buffer is not cleared between frames that draw a full-target sky
  // (clearing 3.7 MB costs a software rasteriser about a millisecond): frames alternate
  // between the depth range [0, 0.5] tested less-or-equal and [1, 0.5] tested
  // greater-or-equal, so whatever the last frame left always lies behind this frame's far
  // plane (0.5), and the sky writes that far depth. 0: the next frame clears.
  int depthPhase = 0;
  Vec2 depthTarget{0.0f};
  // Off-screen world target when the render scale is below 1 or the edge pass smooths the
  // world: colour in a texture (the edge pass reads it), depth in a renderbuffer.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneW = 0, sceneH = 0;
  void ensureSceneTarget(int w, int h);
  // Multisampled world target, resolved into the window (or the scene target) before the UI.
  // `maxSamples` is what the context offers: 1 once a multisampled target has failed, and
  // the frames smooth with the edge pass from then on.
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  int msaaW = 0, msaaH = 0, msaaSamples = 0, maxSamples = 1;
  // The samples resolve straight into the window or the scene target, which cannot convert
  // formats under OpenGL ES: both off-screen targets take the window's colour format (RGB8
  // or RGBA8). A resolve into the window that the driver refused anyway goes through the
  // scene target from then on.
  GLenum colorFormat = GL_RGBA8;
  bool resolveViaScene = false, resolveChecked = false;
  /// Whether a multisampled target of this size is ready (and bound), with `samples` or the
  /// context's largest offer below it.
  bool bindMsaaTarget(int w, int h, int samples);
  // The edge pass (shaders::kSmoothFragment).
  GLuint smooth = 0;
  GLint uSmoothTexel = -1;
  // The framebuffer whose depth the last frame left (see depthPhase).
  GLuint depthFbo = 0;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::shared_ptr<const MeshData> quad = sharedShape("quad", [] { return shapes::quad(); });
  struct TextEntry {
    std::string key;
    std::shared_ptr<const MeshData> mesh;
    uint32_t generation = 0;
    int64_t lastUsed = 0;
  };
  std::unordered_map<const void*, TextEntry> texts;
  std::vector<Item> items;
  // The look of a world whose scenes hold no RenderSettings.
  const RenderSettings defaultSettings;

  /// \name Warming the draw states (renderer_warm.cpp)
  ///@{
  struct WarmStep {
    enum Kind { World, Sky, Shadow, Interface } kind = World;
    int key = 0;               // world program, or the interface's step
    bool transparent = false;  // blended without depth writes (the sky: no depth writes)
    GLenum depth = GL_LEQUAL;
    enum Texture { None, Mipmapped, Plain, Glyphs } texture = None;
  };
  std::vector<WarmStep> warmSteps;
  size_t warmNext = 0;
  bool warmFirstInFrame = true;
  std::chrono::steady_clock::time_point warmStart;
  /// Lists every state the passes can draw a variant in, the likeliest first.
  void planWarmUp();
  /// Whether the next step is of the world (or the interface) and this frame has time for it.
  bool warmDue(bool interfaceStep) const;
  /// The next world steps, into the frame's world target (after the cameras).
  void warmWorld(const Frame& f);
  /// The next interface steps, into the window (after the overlays).
  void warmInterface();
  ///@}

  // BAYPARK_RENDER_PROFILE=1: waits for the GPU after each pass and keeps its time in the frame
  // statistics. The waits cost time themselves; for finding where a frame goes, not for play.
  bool profiling = false;
  // BAYPARK_RENDER_OFF=shadows,sky,overlay,occluders,receive,tex,glossy,fog,warm: passes or
  // shading features left out, to see what each one costs.
  std::string skip;
  std::chrono::steady_clock::time_point lapStart;
  void lap(float* into) {
    if (!profiling) return;
    gl::Finish();
    const auto now = std::chrono::steady_clock::now();
    if (into) *into += std::chrono::duration<float, std::milli>(now - lapStart).count();
    lapStart = now;
  }
};

}  // namespace bp
