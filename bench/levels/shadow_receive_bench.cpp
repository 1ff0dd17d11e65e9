// What the sun's shadows cost a level frame, in one window per level: the frames take turns
// between the game's form, no shadow received (Renderer::leaveOut("receive"): the map is
// still drawn) and no shadows at all ("shadows"), so that a busy machine slows all three alike.
// Each frame is one engine step followed by glFinish while the level's committed script
// drives, in a real 1280×720 window.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//       build/bench/levels/bench_shadow_receiving [frames] [rounds] [level ...]   (one line)
//
// Prints per level p50, p99 and the processor time of a frame (p50, all threads: what a frame
// costs without waiting for other programs) of each form beside the 200-cube calibration
// frame's, medians over the rounds; what receiving costs (the game's p50 minus the one without
// receiving) and what the shadow map costs (without receiving minus without shadows). With
// BAYPARK_SHOTS_DIR set, the pictures of one moment in each form are written there as
// <level>_<form>.png. Defaults: 300 frames of each form, 3 rounds, levels 3, 5 and 8. Exits 2
// when no window can be opened, 1 when a level does not start.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "bench/common/windowed_game.h"
#include "engine/core/log.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/level_start.h"
#include "tools/levels/level_plans.h"

namespace {

struct Form {
  const char* name;
  const char* leftOut;
};
constexpr int kForms = 3;
const Form kForm[kForms] = {{"game", ""}, {"unreceived", "receive"}, {"unshadowed", "shadows"}};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Times {
  std::vector<double> p50, p99, cpu;  // one per round
};

// One level: `frames` frames of each form, taking turns; the pictures of the first measured
// moment in each form.
int measure(const bp::levels::LevelPlan& plan, int frames, std::array<Times, kForms>& out,
            std::array<bp::Bitmap, kForms>& pictures) {
  baypark::RuntimeConfig rc;
  rc.scriptFile = std::string(BAYPARK_ASSET_DIR "/") + plan.script;
  bp::bench::WindowedGame window("bench_shadow_receiving", rc, /*calibrate=*/false);
  if (!window.ok()) return 2;
  baypark::GameRuntime& game = window.game();
  bp::TypeRegistry& types = game.engine().types();
  if (!types.find("CameraTouchMovementControl")) registerCameraTypes(types);
  game.prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  LevelStart start{
      .level = std::to_string(plan.level), .car = std::to_string(plan.car), .scene = plan.scene};
  std::string error;
  if (!startLevel(game.engine(), start, error)) {
    std::fprintf(stderr, "bench_shadow_receiving: %s\n", error.c_str());
    return 1;
  }
  bp::Renderer& renderer = window.renderer();
  // Past the loading screen (2 s) and the opening fade; measure while the car drives.
  window.warmUp(330);
  for (int f = 0; f < kForms; ++f) {
    renderer.leaveOut(kForm[f].leftOut);
    pictures[f] = renderer.capture();
  }
  std::vector<double> ms[kForms], cpu[kForms];
  for (int i = 0; i < frames * kForms; ++i) {
    const int f = i % kForms;
    renderer.leaveOut(kForm[f].leftOut);
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = bp::bench::cpuMs();
    game.engine().step(1.0f / 60.0f);
    renderer.finish();
    cpu[f].push_back(bp::bench::cpuMs() - c0);
    ms[f].push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  renderer.leaveOut("");
  for (int f = 0; f < kForms; ++f) {
    const bp::bench::FrameTimes t = bp::bench::summarise(ms[f], cpu[f]);
    out[f].p50.push_back(t.p50);
    out[f].p99.push_back(t.p99);
    out[f].cpu.push_back(t.cpu50);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  std::vector<std::string> which;
  for (int i = 3; i < argc; ++i)
    which.push_back(argv[i]);
  if (which.empty()) which = {"3", "5", "8"};
  const char* shots = std::getenv("BAYPARK_SHOTS_DIR");
  bp::log::setEcho(true, bp::LogLevel::Error);
  std::vector<bp::levels::LevelPlan> plans;
  for (const auto& plan : bp::levels::levelPlans()) {
    const std::string name = plan.scene == "Game_Theme_1"
                                 ? std::to_string(plan.level)
                                 : plan.scene + "/" + std::to_string(plan.level);
    if (std::find(which.begin(), which.end(), name) != which.end()) plans.push_back(plan);
  }
  Times cubes;
  std::vector<std::array<Times, kForms>> times(plans.size());
  std::vector<std::array<bp::Bitmap, kForms>> pictures(plans.size());
  for (int r = 0; r < rounds; ++r) {
    {
      bp::bench::WindowedGame window("bench_shadow_receiving", {}, /*calibrate=*/false);
      if (!window.ok()) return 2;
      const bp::bench::FrameTimes t = bp::bench::measureCubes(window.renderer(), 300);
      cubes.p50.push_back(t.p50);
      cubes.p99.push_back(t.p99);
      cubes.cpu.push_back(t.cpu50);
    }
    for (size_t l = 0; l < plans.size(); ++l)
      if (int rc = measure(plans[l], frames, times[l], pictures[l])) return rc;
  }
  const double c50 = median(cubes.p50), c99 = median(cubes.p99), cc = median(cubes.cpu);
  std::printf("medians of %d rounds, %d frames of each form per round, 1280x720\n", rounds, frames);
  std::printf(
      "cubes             p50 %6.2f ms               p99 %6.2f ms               cpu %6.2f ms\n", c50,
      c99, cc);
  for (size_t l = 0; l < plans.size(); ++l) {
    double m50[kForms], m99[kForms], mc[kForms];
    for (int f = 0; f < kForms; ++f) {
      m50[f] = median(times[l][f].p50);
      m99[f] = median(times[l][f].p99);
      mc[f] = median(times[l][f].cpu);
      std::printf(
          "level %-3d %-10s p50 %6.2f ms (%.2fx cubes)  p99 %6.2f ms (%.2fx cubes)  cpu %6.2f ms "
          "(%.2fx cubes)\n",
          plans[l].level, kForm[f].name, m50[f], m50[f] / c50, m99[f], m99[f] / c99, mc[f],
          mc[f] / cc);
    }
    std::printf(
        "level %-3d receiving costs p50 %.2f ms, cpu %.2f ms; the shadow map p50 %.2f ms, cpu "
        "%.2f ms\n",
        plans[l].level, m50[0] - m50[1], mc[0] - mc[1], m50[1] - m50[2], mc[1] - mc[2]);
    if (shots)
      for (int f = 0; f < kForms; ++f)
        pictures[l][f].savePng(std::string(shots) + "/" + std::to_string(plans[l].level) + "_" +
                               kForm[f].name + ".png");
  }
  return 0;
}
