// Renderer: the engine system that owns the window and draws every live scene each frame.
//
// Created only in windowed runs, by the app (or a windowed test) with Renderer::create, and
// added with engine.addSystem; it provides the Screen service and the FontLibrary. A frame:
// shadows of the first active Light, then every active Camera of the live scenes in order of
// depth (opaque objects instanced by mesh and texture, then transparent ones, sprites and 3D
// texts back to front), then the overlay passes (the UI canvases), then the swap.
//
//   std::string error;
//   auto r = bp::Renderer::create(engine, {.window = {.width = 1280, .height = 720}}, error);
//   if (!r) { bp::log::error("{}", error); return 1; }
//   bp::Renderer& renderer = engine.addSystem(std::move(r));
//
// SDL events: with pollEvents the renderer polls SDL in beginFrame, quits the engine on a
// window close, toggles full screen on F11 or Alt+Enter and hands every event to `onEvent`
// (the app connects bp::Input there). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/bitmap.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"

union SDL_Event;

namespace bp {

class Painter2D;
class TextureCache;
class GlyphAtlas;
class Font;
class FontLibrary;
struct MeshData;
struct TextLayout;

/// Blended, unlit things of the world that other modules hand in every frame (sprites and
/// 3D texts of the UI module). They are sorted with the transparent objects of each camera.
class WorldBatch {
 public:
  virtual ~WorldBatch() = default;
  /// A picture on the unit quad (XY plane, facing -Z) placed by `model`; `uvst` = UV offset
  /// (xy) and scale (zw); texture "" = plain colour.
  virtual void addSprite(const Mat4& model, const Color& color, const std::string& texture,
                         const Vec4& uvst, int layer, int sortingOrder) = 0;
  /// Laid-out text: layout pixel `originPx` (x right, y down from the box top) sits at the
  /// origin of `model`, each pixel is `metresPerPixel` wide. `owner` keys the cached mesh.
  virtual void addText(const void* owner, const TextLayout& layout, const Font& font,
                       const Vec2& originPx, float metresPerPixel, const Mat4& model,
                       const Color& color, int layer, int sortingOrder) = 0;
};

/// How the 3D world's edges are smoothed (the UI smooths its own).
enum class Antialiasing {
  None,
  /// Several samples per pixel (see RendererDef::samples); where the context cannot, the edge
  /// pass instead.
  Multisample,
  /// One full-screen pass after the world that blends each pixel along the edge it lies on.
  EdgePass,
};

struct RendererDef {
  WindowDef window;
  /// Poll SDL events in beginFrame (turn off when the app polls them itself).
  bool pollEvents = true;
  /// Largest shadow map in texels per side: it covers the view up to the light's shadow
  /// distance, and a smaller power of two is used when the casters in view need less (its
  /// clear and fill cost count on software rasterisers).
  int shadowMapSize = 512;
  /// Resolution of the 3D world relative to the window (0.25..1); the UI is always drawn at
  /// full resolution. Below 1 the world is drawn off screen and scaled up: on software
  /// rasterisers and small phones the pixel count is the frame budget. The environment
  /// variable BAYPARK_RENDER_SCALE overrides it.
  float renderScale = 1.0f;
  /// Edge smoothing of the 3D world and the samples per pixel of Multisample. Multisampling
  /// multiplies the depth tests and colour writes of every covered pixel; a GPU does that for
  /// little, a software rasteriser pays more than the whole frame again (llvmpipe, 1280x720,
  /// level frames p50 9 ms without, 24 ms with 4 samples or with the edge pass). So on a
  /// software rasteriser (llvmpipe, softpipe, SwiftShader) edges stay unsmoothed unless
  /// `antialiasInSoftware` is set. The environment variable BAYPARK_AA (none, edge, or a
  /// number of samples) overrides all three, on any rasteriser.
  Antialiasing antialiasing = Antialiasing::Multisample;
  int samples = 4;
  bool antialiasInSoftware = false;
};

/// Milliseconds of each pass of a frame, measured only when the environment variable
/// BAYPARK_RENDER_PROFILE is set: the renderer then waits for the GPU after every pass (which
/// costs time itself, so the sum exceeds a normal frame). All zero otherwise.
struct PassTimes {
  float gather = 0;  // scene walk, culling lists, uploads
  float shadows = 0;
  float sky = 0;
  float opaque = 0;
  float transparent = 0;
  float overlay = 0;  // the UI
  float swap = 0;
};

/// Numbers of the last drawn frame.
struct FrameStats {
  int drawCalls = 0;
  int triangles = 0;
  int objects = 0;
  int cameras = 0;
  /// Texels per side of the shadow map drawn this frame (0: none).
  int shadowMapSize = 0;
  /// How this frame's world edges were smoothed, and with how many samples per pixel (1
  /// unless multisampled).
  Antialiasing antialiasing = Antialiasing::None;
  int samples = 1;
  /// Shader programs linked while the frame was drawn (a first use of a shading variant).
  int programsBuilt = 0;
  PassTimes passes;
};

class Renderer : public EngineSystem {
 public:
  /// Opens the window and prepares GL; nullptr with `error` when no window or GL is available.
  static std::unique_ptr<Renderer> create(Engine& engine, const RendererDef& def,
                                          std::string& error);
  ~Renderer() override;

  Screen& screen() { return screen_; }
  Window& window() { return *window_; }
  FontLibrary& fonts() { return fonts_; }

  /// Called with every SDL event polled in beginFrame.
  std::function<void(const SDL_Event&)> onEvent;

  /// \name Overlay passes
  /// Drawn after the cameras in order of `order` (then of adding), with the frame's painter.
  ///@{
  using OverlayPass = std::function<void(Painter2D& painter)>;
  int addOverlayPass(OverlayPass pass, int order = 0);
  void removeOverlayPass(int id);
  ///@}

  /// \name World sources
  /// Called while a frame is gathered, once per frame, to add sprites and texts.
  ///@{
  using WorldSource = std::function<void(WorldBatch& batch)>;
  int addWorldSource(WorldSource source);
  void removeWorldSource(int id);
  ///@}

  /// \name Frames and pictures
  ///@{
  /// Draws the live scenes into the back buffer without showing it.
  void drawFrame();
  /// Waits until the GPU has finished every command (for timing).
  void finish();
  /// Draws the current state and reads it back (row 0 = top).
  Bitmap capture();
  /// Writes capture() to a PNG file marked as a screenshot of the game (kScreenshotSoftware);
  /// false (and a log line naming the file) on failure.
  bool saveScreenshot(const std::string& path);
  /// The "Software" text of every screenshot: Bitmap::isPngBy(path, kScreenshotSoftware) tells
  /// a screenshot of ours that may be replaced.
  static constexpr std::string_view kScreenshotSoftware = "Baypark screenshot";
  const FrameStats& stats() const { return stats_; }
  /// True until every draw state has been used once: the first frames of a run draw nothing
  /// with each shading variant in each state, a few milliseconds a frame, so that no later
  /// frame waits for the driver to build one (renderer_warm.cpp).
  bool warming() const;
  /// The settings in force (render scale after the environment override).
  const RendererDef& def() const { return def_; }
  /// Leaves out the passes and shading features named in `what` from the next frame on, as
  /// BAYPARK_RENDER_OFF does at start ("shadows,receive", ...; empty: none), so that a
  /// benchmark can take turns between forms of a frame in one window.
  void leaveOut(const std::string& what);
  ///@}

  /// \name Quality (the player's graphics setting)
  /// Take effect from the next frame. BAYPARK_RENDER_SCALE, when set, keeps its render scale.
  ///@{
  /// Resolution of the 3D world relative to the window, clamped to 0.25..1.
  void setRenderScale(float scale);
  /// Edge smoothing of the 3D world, with `samples` per pixel for Multisample (2..16; the
  /// context's largest offer when it offers fewer). A software rasteriser keeps None unless
  /// RendererDef::antialiasInSoftware; BAYPARK_AA, when set, keeps its choice.
  void setAntialiasing(Antialiasing mode, int samples = 4);
  /// The smoothing asked for, after the software rasteriser's rule and BAYPARK_AA (the frame
  /// may still fall back from multisampling to the edge pass: FrameStats says what it drew).
  Antialiasing antialiasing() const { return antialiasing_; }
  /// Draws the sun's shadows (true, the default) or none.
  void setShadowsEnabled(bool on) { shadowsEnabled_ = on; }
  bool shadowsEnabled() const { return shadowsEnabled_; }
  ///@}

  void beginFrame() override;
  void render() override;

 private:
  struct Impl;
  Renderer(Engine& engine, const RendererDef& def, std::unique_ptr<Window> window);
  Engine& engine_;
  RendererDef def_;
  std::unique_ptr<Window> window_;
  FontLibrary& fonts_;
  Screen screen_;
  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
  bool shadowsEnabled_ = true;
  Antialiasing antialiasing_ = Antialiasing::None;
  int samples_ = 4;
  // BAYPARK_AA was set: setAntialiasing leaves its choice.
  bool antialiasingForced_ = false;
  struct Pass {
    int id;
    int order;
    OverlayPass fn;
  };
  std::vector<Pass> passes_;
  std::vector<std::pair<int, WorldSource>> sources_;
  int nextPass_ = 1;
};

}  // namespace bp
