// For engine tests that draw in a real window (Xvfb in CI) without the game: an engine on the
// shipped assets with the types the test registers and a renderer of a fixed size, plus the pixel
// reads and screenshots every window test shares (the game's own window tests build on these in
// window_game.h).
//
//   void SetUp() override {
//     const std::string why = window.open([](TypeRegistry& t) { registerRenderTypes(t); });
//     if (!why.empty()) GTEST_SKIP() << why;
//     ui::installRendering(window.engine(), window.renderer());
//   }
//   const Bitmap b = window.shot("turned_ui.png");
//   EXPECT_GT(pixelAt(b, {640, 360}).g, 100);
//
// Screenshots go to $BAYPARK_SCREENSHOT_DIR (default: the working folder).
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_layout.h"
#include "tests/common/window_check.h"

namespace bp::testing {

/// A pixel's colour, 0..255 a channel.
struct Rgb {
  int r, g, b;
};

inline std::string describe(const Rgb& c) {
  return fmt::format("({}, {}, {})", c.r, c.g, c.b);
}

/// The pixel of `b` at `screen` (screen pixels have y up; the bitmap's row 0 is the top).
inline Rgb pixelAt(const Bitmap& b, Vec2 screen) {
  const Rgba8 p = b.at(static_cast<int>(screen.x), b.height() - 1 - static_cast<int>(screen.y));
  return {p.r, p.g, p.b};
}

/// Saves `b` as `file` in $BAYPARK_SCREENSHOT_DIR (default: the working folder); false when it
/// could not be written.
inline bool saveScreenshot(const Bitmap& b, const std::string& file) {
  const char* dir = std::getenv("BAYPARK_SCREENSHOT_DIR");
  return b.savePng(std::string(dir ? dir : ".") + "/" + file);
}

/// Captures the window's last frame and saves it as `file` (see saveScreenshot).
inline Bitmap shotOf(Renderer& r, const std::string& file) {
  Bitmap b = r.capture();
  EXPECT_TRUE(saveScreenshot(b, file)) << "could not save " << file;
  return b;
}

/// The screen rectangle (pixels, y up) the UI layout gives the object at `path` of the active
/// scene; an empty rectangle and a failure when there is no such object or it is not laid out.
inline Rect rectOf(Engine& engine, const std::string& path) {
  const GameObject* o = engine.activeScene().find(path);
  EXPECT_NE(o, nullptr) << "no object " << path;
  if (!o) return {};
  UiLayout layout;
  layout.build(engine);
  const UiNode* n = layout.find(o);
  EXPECT_NE(n, nullptr) << path << " is not laid out";
  return n ? n->screen : Rect{};
}

/// A renderer for a window of `width`×`height` pixels that the test's window manager may not
/// resize, so that pixel positions hold.
inline RendererDef fixedWindow(int width = 1280, int height = 720) {
  RendererDef def;
  def.window.width = width;
  def.window.height = height;
  def.window.resizable = false;
  return def;
}

/// An engine drawing into a real window, without the game on top.
class WindowEngine {
 public:
  /// Makes a windowed engine on the shipped assets, calls `registerTypes` with its type
  /// registry, then opens the renderer from `def`. Returns why a window could not open (no
  /// display, no OpenGL), or "" when it opened.
  std::string open(const std::function<void(TypeRegistry&)>& registerTypes,
                   const RendererDef& def = fixedWindow()) {
    if (!windowPossible()) return "no display (run under xvfb-run)";
    EngineConfig c;
    c.assetDir = BAYPARK_ASSET_DIR;
    c.headless = false;
    engine_ = std::make_unique<Engine>(c);
    registerTypes(engine_->types());
    std::string error;
    auto r = Renderer::create(*engine_, def, error);
    if (!r) return "no OpenGL window: " + error;
    renderer_ = &engine_->addSystem(std::move(r));
    return {};
  }

  Engine& engine() { return *engine_; }
  Renderer& renderer() { return *renderer_; }

  /// Captures the window's last frame and saves it as `file` (see saveScreenshot).
  Bitmap shot(const std::string& file) { return shotOf(*renderer_, file); }
  /// Where the UI layout puts the object at `path` of the active scene (see rectOf above).
  Rect rectOf(const std::string& path) { return testing::rectOf(*engine_, path); }

 private:
  std::unique_ptr<Engine> engine_;
  Renderer* renderer_ = nullptr;
};

}  // namespace bp::testing
