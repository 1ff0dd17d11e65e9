// For tests that run the game in a real window (Xvfb in CI): the application opened windowed on
// a fresh data folder, screenshots saved where CI collects them, and the pixel reads the checks
// share.
//
//   void SetUp() override {
//     baypark::RuntimeConfig rc;
//     rc.windowWidth = 1280;
//     if (std::string why = window.open(rc); !why.empty()) GTEST_SKIP() << why;
//     ASSERT_TRUE(window.runtime().start("MenuScene"));
//   }
//   const Bitmap b = window.shot("menu_1280x720.png");
//   EXPECT_GT(pixelAt(b, window.rectOf("Canvas/Play").center()).g, 100);
//
// Screenshots go to $BAYPARK_SCREENSHOT_DIR (default: the working folder).
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_layout.h"
#include "tests/common/temp_dir.h"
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

/// The game in a real window, on a data folder of its own that is removed afterwards.
class WindowGame {
 public:
  /// Opens the application windowed with `rc` (its data folder and headless flag are set
  /// here). Returns why a window could not open (no display, no OpenGL), or "" when it opened.
  std::string open(baypark::RuntimeConfig rc) {
    if (!windowPossible()) return "no display (run under xvfb-run)";
    rc.dataDir = data_.path();
    rc.headless = false;
    runtime_ = std::make_unique<baypark::GameRuntime>(std::move(rc));
    std::string error;
    if (!runtime_->openWindow(error)) return "no OpenGL window: " + error;
    return {};
  }

  baypark::GameRuntime& runtime() { return *runtime_; }
  Engine& engine() { return runtime_->engine(); }

  /// Runs `seconds` of unscaled game time, one frame (drawn) every `step` seconds.
  void run(double seconds, float step) {
    const double end = engine().time().unscaledTime + seconds;
    while (engine().time().unscaledTime < end)
      engine().step(step);
  }
  /// Captures the window's last frame and saves it as `file` (see saveScreenshot).
  Bitmap shot(const std::string& file) {
    Bitmap b = runtime_->renderer()->capture();
    EXPECT_TRUE(saveScreenshot(b, file)) << "could not save " << file;
    return b;
  }
  /// The screen rectangle (pixels, y up) the UI layout gives the object at `path` of the active
  /// scene; an empty rectangle and a failure when there is no such object or it is not laid out.
  Rect rectOf(const std::string& path) {
    const GameObject* o = engine().activeScene().find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    if (!o) return {};
    UiLayout layout;
    layout.build(engine());
    const UiNode* n = layout.find(o);
    EXPECT_NE(n, nullptr) << path << " is not laid out";
    return n ? n->screen : Rect{};
  }

 private:
  TempDir data_;
  std::unique_ptr<baypark::GameRuntime> runtime_;
};

}  // namespace bp::testing
