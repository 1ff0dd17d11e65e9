// Headless speed of whole level attempts in the gameplay scenes: each level is started as
// `baypark --headless --level N` starts it (loading screen included) and played by its committed
// script until the level is complete. Prints, per level, the simulated seconds of the attempt,
// the wall time it took and their ratio; the goal is at least 300 times real time.
//
//   build/bench/levels/bench_level_attempts [repeats] [level ...]   (9, or Game_Theme_2/1)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/headless_level.h"
#include "engine/core/log.h"
#include "tools/levels/level_plans.h"

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bp::log::setEcho(false);
  std::vector<std::string> which;
  for (int i = 2; i < argc; ++i)
    which.push_back(argv[i]);
  double allSim = 0, allWall = 0, allPlaySim = 0, allPlay = 0;
  for (const auto& plan : bp::levels::levelPlans()) {
    const std::string name = plan.scene == "Game_Theme_1"
                                 ? std::to_string(plan.level)
                                 : plan.scene + "/" + std::to_string(plan.level);
    if (!which.empty() && std::find(which.begin(), which.end(), name) == which.end()) continue;
    std::vector<double> walls, plays;
    double sim = 0, playSim = 0;
    for (int i = 0; i < repeats; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      bp::bench::HeadlessLevel run(plan.scene, plan.level, plan.car,
                                   std::string(BAYPARK_ASSET_DIR "/") + plan.script);
      std::string error;
      if (!run.open(error)) {
        std::fprintf(stderr, "%s: %s\n", plan.label().c_str(), error.c_str());
        return 1;
      }
      const auto t1 = std::chrono::steady_clock::now();
      const double simOpen = run.now();
      run.advanceUntil([&] { return run.completed() || run.failed(); }, 120);
      playSim = run.now() - simOpen;
      plays.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
      if (!run.completed()) {
        std::fprintf(stderr, "%s: not completed by its script\n", plan.label().c_str());
        return 1;
      }
      sim = run.now();
      walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(walls.begin(), walls.end());
    std::sort(plays.begin(), plays.end());
    const double wall = walls[walls.size() / 2];
    const double play = plays[plays.size() / 2];
    allSim += sim;
    allWall += wall;
    allPlaySim += playSim;
    allPlay += play;
    std::printf(
        "%-20s car %d  attempt %.2f s simulated in %.1f ms (%.0fx real time); in the level "
        "scene %.2f s in %.1f ms (%.0fx)\n",
        plan.label().c_str(), plan.car, sim, wall * 1000.0, sim / wall, playSim, play * 1000.0,
        playSim / play);
  }
  std::printf(
      "all levels shown  attempts %.1f s simulated in %.1f ms (%.0fx real time); in the level "
      "scene "
      "%.1f s in %.1f ms (%.0fx); medians of %d runs\n",
      allSim, allWall * 1000.0, allSim / allWall, allPlaySim, allPlay * 1000.0,
      allPlaySim / allPlay, repeats);
  return 0;
}
