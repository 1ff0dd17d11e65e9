// Entering the first level in a real window: every picture from the loading screen to the start
// of play is measured (mean brightness of the whole picture), and none is black: the
// loading screen hands over to the level without a dark gap. The loading bar shows the load's
// progress on the way. The trace (time, scene, brightness, bar) is printed with the test's
// output. Needs a display: run under `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the
// test is skipped. The window is small (software rendering); a picture every 1/60 s, as a
// machine that keeps up draws them, from just before the load begins (the loading screen stands
// still for its first 2 s and is pictured every 1/15 s until then).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "engine/core/frame_pacer.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/level_start.h"
#include "tests/common/window_game.h"

namespace bp::levels {
namespace {

/// Mean of the red, green and blue channels over every pixel (0 black to 1 white).
float meanBrightness(const Bitmap& b) {
  double sum = 0.0;
  for (const Rgba8& p : b.pixels())
    sum += (p.r + p.g + p.b) / (3.0 * 255.0);
  return b.pixels().empty() ? 0.0f : static_cast<float>(sum / b.pixels().size());
}

struct Picture {
  double t;
  std::string scene;
  float brightness;
  float bar;  // the loading bar's fill, -1 outside the loading screen
};

TEST(LevelEntryWindow, NoPictureIsBlackBetweenTheLoadingScreenAndPlay) {
  if (!bp::testing::windowPossible()) GTEST_SKIP() << "no display (run under xvfb-run)";
  bp::testing::WindowGame window;
  baypark::RuntimeConfig rc;
  rc.windowWidth = 320;
  rc.windowHeight = 180;
  if (std::string why = window.open(rc); !why.empty()) GTEST_SKIP() << why;
  Engine& engine = window.engine();
  if (!engine.types().find("CameraTouchMovementControl")) registerCameraTypes(engine.types());
  window.runtime().prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  std::string error;
  ASSERT_TRUE(startLevel(engine, LevelStart{.level = "1", .car = "1"}, error)) << error;
  FramePacer pacer(engine);

  std::vector<Picture> trace;
  double playFrom = -1.0;
  while (engine.time().unscaledTime < 12.0) {
    pacer.tick(engine.time().unscaledTime < 1.9 ? 1.0 / 15.0 : 1.0 / 60.0);
    const std::string scene = engine.activeScene().name();
    float bar = -1.0f;
    if (GameObject* fill = engine.activeScene().find("Canvas/Bar/Fill"))
      if (const Image* img = fill->getComponent<Image>()) bar = img->fillAmount;
    trace.push_back({engine.time().unscaledTime, scene,
                     meanBrightness(window.runtime().renderer()->capture()), bar});
    if (window.runtime().state().enum_GameState == e_GameState::Gameplay) {
      playFrom = engine.time().unscaledTime;
      break;
    }
  }
  ASSERT_GE(playFrom, 0.0) << "the level began";

  std::string printed = "time  scene  brightness  bar\n";
  float darkest = 1.0f, barSeen = 0.0f;
  double darkestAt = 0.0;
  for (const Picture& p : trace) {
    char line[128];
    std::snprintf(line, sizeof line, "%6.3f %-14s %.3f %5.2f\n", p.t, p.scene.c_str(), p.brightness,
                  p.bar);
    printed += line;
    if (p.brightness < darkest) {
      darkest = p.brightness;
      darkestAt = p.t;
    }
    barSeen = std::max(barSeen, p.bar);
  }
  std::printf("%s", printed.c_str());
  EXPECT_GT(darkest, 0.08f) << "the darkest picture, at " << darkestAt << " s";
  EXPECT_GT(barSeen, 0.99f) << "the bar was seen full before the level";
}

}  // namespace
}  // namespace bp::levels
