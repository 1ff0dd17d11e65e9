// Frame times of the levels of "Game_Theme_1" in a real 1280×720 window, measured the way a
// player sees them: each frame is one engine step (physics, updates, draw, swap) followed by
// glFinish, while the level's committed script drives the car.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//       build/bench/levels/bench_level_frames [frames] [level ...]   (one command line)
//
// Prints p50, p99 and max per level, with the draw calls and triangles of the last frame; the
// target is p99 <= 16.7 ms. The calibration frame (200 lit cubes, bench/render/cube_calibration.h)
// is measured first in the same run, so a busy machine shows. Exits 2 when no window can be opened.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "bench/common/windowed_game.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_start.h"
#include "tools/levels/level_plans.h"

namespace {

struct Result {
  double p50 = 0, p99 = 0, max = 0;
  // Processor time of all threads per frame (p50): steadier than the wall clock on a busy
  // machine.
  double cpu50 = 0;
  bp::FrameStats stats;
  // Mean pass times (BAYPARK_RENDER_PROFILE=1 only).
  bp::PassTimes passes;
};

int measure(const bp::levels::LevelPlan& plan, int frames, Result& out) {
  baypark::RuntimeConfig rc;
  rc.scriptFile = std::string(BAYPARK_ASSET_DIR "/") + plan.script;
  bp::bench::WindowedGame window("bench_level_frames", rc, /*calibrate=*/false);
  if (!window.ok()) return 2;
  baypark::GameRuntime& game = window.game();
  bp::TypeRegistry& types = game.engine().types();
  if (!types.find("CameraTouchMovementControl")) registerCameraTypes(types);
  game.prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  LevelStart start{
      .level = std::to_string(plan.level), .car = std::to_string(plan.car), .scene = plan.scene};
  std::string error;
  if (!startLevel(game.engine(), start, error)) {
    std::fprintf(stderr, "bench_level_frames: %s\n", error.c_str());
    return 1;
  }
  // Past the loading screen (2 s) and the opening fade; measure while the car drives.
  window.warmUp(330);
  const bp::bench::FrameTimes t = window.measure(frames);
  out = {t.p50, t.p99, t.max, t.cpu50, window.renderer().stats(), window.passes()};
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  std::vector<std::string> which;
  for (int i = 2; i < argc; ++i)
    which.push_back(argv[i]);
  bp::log::setEcho(true, bp::LogLevel::Error);
  {
    // The calibration frame first, in a window of its own; each level then opens its own.
    bp::bench::WindowedGame window("bench_level_frames");
    if (!window.ok()) return 2;
  }
  for (const auto& plan : bp::levels::levelPlans()) {
    const std::string name = plan.scene == "Game_Theme_1"
                                 ? std::to_string(plan.level)
                                 : plan.scene + "/" + std::to_string(plan.level);
    if (!which.empty() && std::find(which.begin(), which.end(), name) == which.end()) continue;
    Result res;
    if (int rc = measure(plan, frames, res)) return rc;
    std::printf(
        "level %d  car %d  1280x720  objects %d  triangles %d  draw calls %d   p50 %.2f ms  p99 "
        "%.2f ms  max %.2f ms  cpu p50 %.2f ms\n",
        plan.level, plan.car, res.stats.objects, res.stats.triangles, res.stats.drawCalls, res.p50,
        res.p99, res.max, res.cpu50);
    if (std::getenv("BAYPARK_RENDER_PROFILE"))
      bp::bench::reportPasses(res.passes,
                              "   shadow map " + std::to_string(res.stats.shadowMapSize));
  }
  return 0;
}
