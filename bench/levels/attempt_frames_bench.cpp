// Every frame of whole windowed level attempts, as a player meets them: from the first frame
// of a fresh game (its window just opened) through the loading screen, the level's arrival, the
// drive by the level's committed script, the parking, the result card and 2 s after it. Each
// frame is one engine step followed by glFinish, in a real 1280×720 window.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//       build/bench/levels/bench_attempt_frames [level ...]   (one command line; default: all)
//
// The 200-cube calibration frame is measured first in the same run. Per level it prints p50,
// p99 and the worst frame beside the calibration frame's p99, then every frame over 33 ms with
// what it was doing (the scene, the game state, a scene that opened in it, programs linked).
// Run it with an audio device (ALSOFT_DRIVERS=wave and an alsoft.conf naming the file) and
// without one (ALSOFT_DRIVERS=none): the mixer runs on its own thread either way.
// Exits 2 when no window can be opened, 1 when a level's script does not complete it.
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
#include "game/gameplay/level_start.h"
#include "tools/levels/level_plans.h"

namespace {

constexpr double kSlowFrameMs = 33.0;
// Simulated seconds after the result card that are still measured.
constexpr double kAfterResult = 2.0;
// An attempt that has not ended by then is a failed script.
constexpr double kLongestAttempt = 150.0;

struct Frame {
  double ms = 0;
  std::string doing;
};

const char* stateName(e_GameState s) {
  switch (s) {
    case e_GameState::None:
      return "None";
    case e_GameState::Gameplay:
      return "Gameplay";
    case e_GameState::LevelFail:
      return "LevelFail";
    case e_GameState::PreLevelFail:
      return "PreLevelFail";
    case e_GameState::LevelComplete:
      return "LevelComplete";
    case e_GameState::Pause:
      return "Pause";
    case e_GameState::Tutorial:
      return "Tutorial";
  }
  return "?";
}

struct Attempt {
  std::vector<Frame> frames;
  bool completed = false;
};

int play(const bp::levels::LevelPlan& plan, Attempt& out) {
  baypark::RuntimeConfig rc;
  rc.scriptFile = std::string(BAYPARK_ASSET_DIR "/") + plan.script;
  bp::bench::WindowedGame window("bench_attempt_frames", rc, /*calibrate=*/false);
  if (!window.ok()) return 2;
  baypark::GameRuntime& game = window.game();
  bp::TypeRegistry& types = game.engine().types();
  if (!types.find("CameraTouchMovementControl")) registerCameraTypes(types);
  game.prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  LevelStart start{
      .level = std::to_string(plan.level), .car = std::to_string(plan.car), .scene = plan.scene};
  std::string error;
  if (!startLevel(game.engine(), start, error)) {
    std::fprintf(stderr, "bench_attempt_frames: %s\n", error.c_str());
    return 1;
  }
  bp::Engine& engine = game.engine();
  const StaticVariables& sv = game.state();
  const bp::Scene* scene = nullptr;
  double resultAt = -1;
  while (engine.time().unscaledTime < kLongestAttempt) {
    const double now = engine.time().unscaledTime;
    const double ms = window.measure(1).max;
    const bp::Scene* active = &engine.activeScene();
    const bp::FrameStats& st = window.renderer().stats();
    std::string doing = std::string(active->name()) + " " + stateName(sv.enum_GameState);
    if (active != scene) doing += ", the scene opened";
    if (st.programsBuilt) doing += ", " + std::to_string(st.programsBuilt) + " programs linked";
    if (resultAt >= 0) {
      char when[64];
      std::snprintf(when, sizeof when, ", %.2f s after the result", now - resultAt);
      doing += when;
    }
    char at[32];
    std::snprintf(at, sizeof at, "t %.2f s: ", now);
    out.frames.push_back({ms, at + doing});
    scene = active;
    const bool over = sv.enum_GameState == e_GameState::LevelComplete ||
                      sv.enum_GameState == e_GameState::LevelFail;
    if (over && resultAt < 0) {
      resultAt = engine.time().unscaledTime;
      out.completed = sv.enum_GameState == e_GameState::LevelComplete;
    }
    if (resultAt >= 0 && engine.time().unscaledTime - resultAt >= kAfterResult) break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> which;
  for (int i = 1; i < argc; ++i)
    which.push_back(argv[i]);
  bp::log::setEcho(true, bp::LogLevel::Error);
  double cubesP99 = 0;
  {
    bp::bench::WindowedGame window("bench_attempt_frames", {}, /*calibrate=*/false);
    if (!window.ok()) return 2;
    const bp::bench::FrameTimes cubes = bp::bench::measureCubes(window.renderer(), 300);
    bp::bench::reportCubes(window.renderer(), cubes);
    cubesP99 = cubes.p99;
  }
  std::printf("%-8s %7s %8s %8s %8s %9s %10s\n", "level", "frames", "p50 ms", "p99 ms", "worst",
              "p99/cubes", "over 33 ms");
  int failed = 0;
  for (const auto& plan : bp::levels::levelPlans()) {
    const std::string name = plan.scene == "Game_Theme_1"
                                 ? std::to_string(plan.level)
                                 : plan.scene + "/" + std::to_string(plan.level);
    if (!which.empty() && std::find(which.begin(), which.end(), name) == which.end()) continue;
    Attempt a;
    if (int rc = play(plan, a)) return rc;
    std::vector<double> ms, cpu;
    for (const Frame& f : a.frames)
      ms.push_back(f.ms);
    cpu = ms;
    const bp::bench::FrameTimes t = bp::bench::summarise(ms, cpu);
    const auto slow = std::count_if(a.frames.begin(), a.frames.end(),
                                    [](const Frame& f) { return f.ms > kSlowFrameMs; });
    std::printf("%-8s %7zu %8.2f %8.2f %8.2f %9.2f %10ld%s\n", name.c_str(), a.frames.size(), t.p50,
                t.p99, t.max, t.p99 / cubesP99, static_cast<long>(slow),
                a.completed ? "" : "   NOT COMPLETED");
    for (const Frame& f : a.frames)
      if (f.ms > kSlowFrameMs) std::printf("           %7.2f ms  %s\n", f.ms, f.doing.c_str());
    std::fflush(stdout);
    if (!a.completed) ++failed;
  }
  return failed ? 1 : 0;
}
