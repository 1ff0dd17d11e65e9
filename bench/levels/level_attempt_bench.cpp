// Headless speed of whole level attempts in "Game_Theme_1": each level is started as
// `baypark --headless --level N` starts it (loading screen included) and played by its committed
// script until the level is complete. Prints, per level, the simulated seconds of the attempt,
// the wall time it took and their ratio; the goal is at least 300 times real time.
//
//   build/bench/levels/bench_level_attempts [repeats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/levels/level_plans.h"
#include "tests/levels/level_run.h"

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bp::log::setEcho(false);
  double allSim = 0, allWall = 0, allPlaySim = 0, allPlay = 0;
  for (const auto& plan : bp::levels::levelPlans()) {
    std::vector<double> walls, plays;
    double sim = 0, playSim = 0;
    for (int i = 0; i < repeats; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      bp::levels::LevelRun run({.scene = plan.scene,
                                .level = plan.level,
                                .car = plan.car,
                                .script = std::string(BAYPARK_ASSET_DIR "/") + plan.script});
      std::string error;
      if (!run.open(error)) {
        std::fprintf(stderr, "level %d: %s\n", plan.level, error.c_str());
        return 1;
      }
      const auto t1 = std::chrono::steady_clock::now();
      const double simOpen = run.now();
      run.game().advanceUntil([&] { return run.completed() || run.failed(); }, 120);
      playSim = run.now() - simOpen;
      plays.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
      if (!run.completed()) {
        std::fprintf(stderr, "level %d: not completed by its script\n", plan.level);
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
        "level %d  car %d  attempt %.2f s simulated in %.1f ms (%.0fx real time); in the level "
        "scene %.2f s in %.1f ms (%.0fx)\n",
        plan.level, plan.car, sim, wall * 1000.0, sim / wall, playSim, play * 1000.0,
        playSim / play);
  }
  std::printf(
      "all levels  attempts %.1f s simulated in %.1f ms (%.0fx real time); in the level scene "
      "%.1f s in %.1f ms (%.0fx); medians of %d runs\n",
      allSim, allWall * 1000.0, allSim / allWall, allPlaySim, allPlay * 1000.0,
      allPlaySim / allPlay, repeats);
  return 0;
}
