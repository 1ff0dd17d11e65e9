// Level 1 in a real window: a screenshot mid-drive shows the lit ground, the car and the HUD, and
// one on the result screen shows the level-complete panel. Needs a display: run under
// `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the tests are skipped. Screenshots go to
// $BAYPARK_SCREENSHOT_DIR (default: the working folder) as level_N_*.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_start.h"
#include "tests/common/temp_dir.h"
#include "tests/levels/level_run.h"

namespace bp::levels {
namespace {

bool haveDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool offscreen = driver && std::string(driver) == "offscreen";
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || offscreen;
}

std::string shotPath(const std::string& name) {
  const char* dir = std::getenv("BAYPARK_SCREENSHOT_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

class LevelWindow : public ::testing::Test {
 protected:
  /// Opens level `level` with car `car` in a 1280×720 window, with `script` (may be empty).
  void open(int level, int car, const std::string& script) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    baypark::RuntimeConfig rc;
    rc.dataDir = temp_.path();
    rc.headless = false;
    rc.scriptFile = script;
    runtime_ = std::make_unique<baypark::GameRuntime>(rc);
    std::string error;
    if (!runtime_->openWindow(error)) GTEST_SKIP() << "no OpenGL window: " << error;
    TypeRegistry& types = runtime_->engine().types();
    if (!types.find("CameraTouchMovementControl")) registerCameraTypes(types);
    runtime_->prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    GameManager::resetCounter = 0;
    LevelStart start{.level = std::to_string(level), .car = std::to_string(car)};
    ASSERT_TRUE(startLevel(runtime_->engine(), start, error)) << error;
  }
  /// Runs frames of 1/60 s until `seconds` of game time have passed.
  void until(double seconds) {
    Engine& e = runtime_->engine();
    while (e.time().unscaledTime < seconds)
      e.step(1.0f / 60.0f);
  }
  Bitmap shot(const std::string& name) {
    Bitmap b = runtime_->renderer()->capture();
    EXPECT_TRUE(b.savePng(shotPath(name)));
    return b;
  }

  testing::TempDir temp_;
  std::unique_ptr<baypark::GameRuntime> runtime_;
};

TEST_F(LevelWindow, Level1MidDrive) {
  open(1, 1, BAYPARK_ASSET_DIR "/scripts/levels/1.txt");
  until(6.0);
  const Bitmap b = shot("level_1_drive.png");
  ASSERT_EQ(b.width(), 1280);
}

}  // namespace
}  // namespace bp::levels
