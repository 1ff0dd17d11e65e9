// For tests that run the game in a real window (Xvfb in CI): the application opened windowed on
// a fresh data folder, screenshots saved where CI collects them, and the pixel reads the checks
// share (window_engine.h).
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

#include <memory>
#include <string>
#include <utility>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/render/bitmap.h"
#include "tests/common/temp_dir.h"
#include "tests/common/window_engine.h"

namespace bp::testing {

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
  Bitmap shot(const std::string& file) { return shotOf(*runtime_->renderer(), file); }
  /// Where the UI layout puts the object at `path` of the active scene (see rectOf in
  /// window_engine.h).
  Rect rectOf(const std::string& path) { return testing::rectOf(engine(), path); }

 private:
  TempDir data_;
  std::unique_ptr<baypark::GameRuntime> runtime_;
};

}  // namespace bp::testing
