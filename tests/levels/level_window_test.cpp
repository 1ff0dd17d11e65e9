// Levels in a real 1280×720 window: mid-drive the lit asphalt, the car behind which the camera
// rides and the HUD (timer at the top, pedals bottom right) are drawn where they belong, and once
// the script has parked the car the level-complete card covers the middle of the view; a script
// on a machine too slow for 60 pictures a second drives as it does headless. Needs a display: run
// under `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the tests are skipped. Screenshots go
// to $BAYPARK_SCREENSHOT_DIR (default: the working folder) as level_1_drive.png and
// level_1_result.png.
//
// Pictures come every 1/15 s (software rendering is slow); the FramePacer runs the game's 1/60 s
// frames between them, as the game's window loop does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/ui_layout.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_start.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "tests/common/window_game.h"
#include "tests/levels/level_run.h"

namespace bp::levels {
namespace {

// HUD elements checked on screen (paths in the scene).
const char* const kTimerPanel = "HUD/Canvas/PlayArea/TimerPanel";
const char* const kGasPedal = "HUD/Canvas/PlayArea/Gas";
const char* const kResultCard = "HUD/Canvas/LevelComplete/Panel";

using testing::describe;
using testing::Rgb;

using testing::pixelAt;

class LevelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!bp::testing::windowPossible()) GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  /// Opens level `level` with car `car` in a 1280x720 window, its committed script playing.
  void start(int level, int car) {
    baypark::RuntimeConfig rc;
    rc.scriptFile = scriptOf(level);
    if (std::string why = window_.open(rc); !why.empty()) GTEST_SKIP() << why;
    TypeRegistry& types = engine().types();
    if (!types.find("CameraTouchMovementControl")) registerCameraTypes(types);
    runtime().prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    LevelStart start{.level = std::to_string(level), .car = std::to_string(car)};
    std::string error;
    ASSERT_TRUE(startLevel(engine(), start, error)) << error;
    pacer_ = std::make_unique<FramePacer>(engine());
  }
  static std::string scriptOf(int level) {
    return BAYPARK_ASSET_DIR "/scripts/levels/" + std::to_string(level) + ".txt";
  }
  baypark::GameRuntime& runtime() { return window_.runtime(); }
  Engine& engine() { return window_.engine(); }
  /// Runs the game as a busy machine would show it, a picture every 1/15 s, until `seconds`
  /// of game time since the start.
  void until(double seconds) {
    while (engine().time().unscaledTime < seconds)
      pacer_->tick(1.0 / 15.0);
  }
  bool finished() {
    const e_GameState s = runtime().state().enum_GameState;
    return s == e_GameState::LevelComplete || s == e_GameState::LevelFail;
  }
  Bitmap shot(const std::string& name) { return window_.shot(name); }
  Rect rectOf(const char* path) { return window_.rectOf(path); }
  GameObject& car() { return *GameManager::staticscript->currentCar(); }

  testing::WindowGame window_;
  std::unique_ptr<FramePacer> pacer_;
};

TEST_F(LevelWindow, MidDriveShowsTheCarOnTheLitGroundUnderTheHud) {
  start(1, 1);
  until(8.5);
  ASSERT_EQ(engine().activeScene().name(), kScene);
  ASSERT_EQ(runtime().state().enum_GameState, e_GameState::Gameplay);
  const Bitmap b = shot("level_1_drive.png");
  ASSERT_EQ(b.width(), 1280);
  ASSERT_EQ(b.height(), 720);

  // The car's roof, where the camera sees it: the sedan's blue paint.
  const Camera* cam = mainCamera(engine().activeScene());
  ASSERT_NE(cam, nullptr);
  const Vec3 roof =
      cam->worldToScreenPoint(car().transform().transformPoint({0, 1.3f, -0.3f}), {1280, 720});
  ASSERT_GT(roof.z, 0.0f) << "the car is in front of the camera";
  const Rgb paint = pixelAt(b, {roof.x, roof.y});
  EXPECT_GT(paint.b, paint.r + 60)
      << "car roof at " << roof.x << ", " << roof.y << " is " << describe(paint);
  // Asphalt beside the car: a neutral mid grey, lit by the sun.
  const Vec3 road =
      cam->worldToScreenPoint(car().transform().transformPoint({-3.0f, 0, 0}), {1280, 720});
  const Rgb grey = pixelAt(b, {road.x, road.y});
  EXPECT_NEAR(grey.r, grey.b, 20) << describe(grey);
  EXPECT_GT(grey.r, 50) << describe(grey);
  EXPECT_LT(grey.r, 160) << describe(grey);
  // The timer panel is drawn over the sky at the top centre, darker than the sky around it.
  const Rect timer = rectOf(kTimerPanel);
  EXPECT_GT(timer.center().y, 600.0f);
  const Rgb inside = pixelAt(b, {timer.min.x + 8, timer.center().y});
  const Rgb outside = pixelAt(b, {timer.min.x - 20, timer.center().y});
  EXPECT_LT(inside.r + inside.g + inside.b, outside.r + outside.g + outside.b - 60)
      << "timer panel " << describe(inside) << " beside the sky " << describe(outside);
  // The gas pedal in the bottom right corner, green over the asphalt.
  const Rect gas = rectOf(kGasPedal);
  EXPECT_GT(gas.min.x, 1000.0f);
  EXPECT_LT(gas.max().y, 360.0f);
  const Rgb pedal = pixelAt(b, gas.center() + Vec2(0, -gas.size.y * 0.3f));
  EXPECT_GT(pedal.g, pedal.r + 40) << "gas pedal " << describe(pedal);
}

TEST_F(LevelWindow, TheScriptParksTheCarAndBringsUpTheResultPanel) {
  start(1, 1);
  while (!finished() && engine().time().unscaledTime < 40.0)
    pacer_->tick(1.0 / 15.0);
  ASSERT_EQ(runtime().state().enum_GameState, e_GameState::LevelComplete);
  until(engine().time().unscaledTime + 3.0);
  const Bitmap b = shot("level_1_result.png");
  ASSERT_EQ(b.width(), 1280);
  // The level-complete card in the middle of the screen, its dark blue over the dimmed view.
  const Rect card = rectOf(kResultCard);
  EXPECT_NEAR(card.center().x, 640.0f, 40.0f);
  EXPECT_NEAR(card.center().y, 360.0f, 60.0f);
  const Rgb blue = pixelAt(b, {card.min.x + 30, card.center().y});
  EXPECT_GT(blue.b, blue.r + 20) << "result card " << describe(blue);
  EXPECT_LT(blue.r + blue.g + blue.b, 200) << "result card " << describe(blue);
}

// A machine too busy to keep up: pictures at uneven gaps of up to a quarter second. The pacer
// still plays the frames a headless run plays, so the reverse park of level 3 ends at the same
// frame, with the car on the same spot, as the same script played headless.
TEST_F(LevelWindow, AScriptOnASlowMachineDrivesAsItDoesHeadless) {
  LevelRun headless({.level = 3, .car = 1, .script = scriptOf(3)});
  std::string error;
  ASSERT_TRUE(headless.open(error)) << error;
  ASSERT_TRUE(headless.game().advanceUntil([&] { return headless.completed(); }, 60.0));
  const double doneAt = headless.now();
  const Vec3 parkedAt = headless.car()->transform().position();

  start(3, 1);
  const double gaps[] = {1.0 / 60, 0.25, 1.0 / 30, 0.1, 1.0 / 20};
  for (size_t i = 0; !finished() && engine().time().unscaledTime < 60.0; ++i)
    pacer_->tick(gaps[i % std::size(gaps)]);
  ASSERT_EQ(runtime().state().enum_GameState, e_GameState::LevelComplete)
      << "the script failed in the window";
  EXPECT_NEAR(engine().time().unscaledTime, doneAt, 0.15) << "completed at the same moment";
  const Vec3 p = car().transform().position();
  EXPECT_NEAR(p.x, parkedAt.x, 0.001f);
  EXPECT_NEAR(p.z, parkedAt.z, 0.001f);
  EXPECT_EQ(runtime().prefs().getInt(StaticVariables::LevelStarsKey(3)), headless.storedStars());
}

}  // namespace
}  // namespace bp::levels
