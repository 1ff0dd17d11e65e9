// The planning autopilot on the real levels, each with its plan's own car, beside a calibration
// run in the same process (the fixed car park of bench_planning: 90 m by 90 m, 39 boxes, a
// reverse into a slot across it), so a slow machine shows as a slow calibration too.
//
// Per level: the planning time of the whole drive from the level's data (the layout read from
// the open level, then the planner from the start through every indicator into the first bay,
// and from each bay on into the next), the median of the repeats, against the goal of 200 ms;
// and one headless attempt driven by the autopilot from the level's start to its win, its
// simulated seconds against the wall time (goal: at least 300 times real time), for the whole
// run (the loading screen included) and for the time in the level's scene.
//
//   build/bench/planning/bench_autopilot [repeats] [level ...]   (9, or Game_Theme_2/1)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "bench/common/headless_level.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/planning/parking_planner.h"
#include "game/gameplay/autopilot/level_autopilot.h"
#include "game/gameplay/autopilot/level_layout.h"
#include "game/gameplay/autopilot/movers.h"
#include "game/gameplay/autopilot/route_plan.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_data.h"
#include "tools/levels/level_plans.h"

namespace {

using namespace bp;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

planning::OrientedBox box(double minX, double maxX, double minZ, double maxZ, double h = 0.0) {
  return {0.5 * (minX + maxX), 0.5 * (minZ + maxZ), 0.5 * (maxX - minX), 0.5 * (maxZ - minZ), h};
}

/// The calibration: the car park of bench_planning, reversing into its free slot.
double calibrationMs() {
  planning::PlanRequest r;
  auto& o = r.world.obstacles;
  for (const double rowZ : {-25.0, -5.0, 15.0, 30.0})
    for (int i = -6; i <= 5; ++i) {
      if ((rowZ == 15.0 && i == 0) || (i + static_cast<int>(rowZ)) % 3 == 0) continue;
      const double x = i * 3.0 + 1.5;
      o.push_back(box(x - 0.95, x + 0.95, rowZ + 0.9, rowZ + 5.5));
    }
  o.push_back(box(-20, 20, 20.6, 21.0));
  o.push_back(box(-30, -28, -15, -13, 0.3));
  o.push_back(box(28, 30, -15, -13, -0.4));
  o.push_back(box(-2, 0, -14, -12, 0.8));
  o.push_back(box(30, 34, 8, 10));
  o.push_back(box(-36, -32, 6, 12, 0.2));
  o.push_back(box(10, 14, -40, -38));
  r.start = {-38, -38, std::numbers::pi / 2};
  r.goal = {1.5, 19.5 - 0.6 - 0.9, -std::numbers::pi / 2};
  const auto t0 = Clock::now();
  const planning::Plan plan = planning::planParking(r);
  const double ms = msSince(t0);
  if (!plan.found()) std::fprintf(stderr, "calibration: %s\n", plan.reason.c_str());
  return ms;
}

struct LevelResult {
  double planMs = 0.0;
  std::string error;
};

/// Planning the whole drive of the open level `run` for its car, `repeats` times.
LevelResult planLevel(bench::HeadlessLevel& run, int repeats) {
  LevelResult out;
  if (!run.advanceUntil(
          [&] { return StaticVariables::of(run.engine()).enum_GameState == e_GameState::Gameplay; },
          10.0)) {
    out.error = "play never began";
    return out;
  }
  GameManager* gm = GameManager::staticscript.get();
  GameObject* car = gm ? gm->currentCar() : nullptr;
  if (!car || !gm->script_levelData) {
    out.error = "no car or level data";
    return out;
  }
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) {
    const auto t0 = Clock::now();
    std::string error;
    const GameObject* trailer =
        gm->currentTrailerBody ? &gm->currentTrailerBody->gameObject() : nullptr;
    const std::optional<autopilot::CarBody> body = autopilot::carBodyOf(*car, error, trailer);
    std::vector<const GameObject*> ignore{car};
    if (trailer) ignore.push_back(trailer);
    for (const autopilot::Mover& m : autopilot::readMovers(gm->script_levelData->gameObject()))
      ignore.push_back(m.target);
    const std::optional<autopilot::LevelLayout> layout =
        body ? autopilot::readLevelLayout(gm->script_levelData->gameObject(), *body, ignore, error)
             : std::nullopt;
    if (!layout) {
      out.error = error;
      return out;
    }
    planning::Pose from = layout->start;
    size_t firstGate = 0;
    for (size_t bay = 0; bay < layout->bays.size(); ++bay) {
      const autopilot::RoutePlan route = autopilot::planRoute(*layout, *body, from, firstGate, bay);
      if (!route.ok()) {
        out.error = route.failure;
        return out;
      }
      from = autopilot::bayGoal(layout->bays[bay], *body);
      firstGate = layout->route.size();
    }
    times.push_back(msSince(t0));
  }
  out.planMs = median(times);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bp::log::setEcho(false);
  std::vector<std::string> which;
  for (int i = 2; i < argc; ++i)
    which.push_back(argv[i]);

  std::vector<double> calibration;
  for (int i = 0; i < repeats; ++i)
    calibration.push_back(calibrationMs());
  const double calMs = median(calibration);
  std::printf("calibration (a 39-box car park, reversing into a slot): %.1f ms\n", calMs);

  int slowPlans = 0, slowAttempts = 0, failed = 0;
  double allSim = 0, allWall = 0, allOpen = 0, allPlan = 0, allPlaySim = 0, allPlay = 0,
         worstPlan = 0;
  for (const auto& plan : bp::levels::levelPlans()) {
    const std::string name = plan.scene == "Game_Theme_1"
                                 ? std::to_string(plan.level)
                                 : plan.scene + "/" + std::to_string(plan.level);
    if (!which.empty() && std::find(which.begin(), which.end(), name) == which.end()) continue;
    std::string error;
    LevelResult planned;
    {
      bp::bench::HeadlessLevel run(plan.scene, plan.level, plan.car, "");
      if (!run.open(error)) {
        std::fprintf(stderr, "%s: %s\n", plan.label().c_str(), error.c_str());
        return 1;
      }
      planned = planLevel(run, repeats);
    }
    // One attempt driven by the autopilot, timed from before the runtime is made.
    const auto t0 = Clock::now();
    bp::bench::HeadlessLevel run(plan.scene, plan.level, plan.car, "");
    if (!run.open(error)) {
      std::fprintf(stderr, "%s: %s\n", plan.label().c_str(), error.c_str());
      return 1;
    }
    const auto t1 = Clock::now();
    const double simOpen = run.now();
    bp::autopilot::LevelAutopilot pilot(run.engine());
    using Phase = bp::autopilot::LevelAutopilot::Phase;
    run.advanceUntil(
        [&] {
          pilot.beforeFrame();
          return pilot.phase() == Phase::Won || pilot.phase() == Phase::Failed;
        },
        600.0);
    const double playMs = msSince(t1), wallMs = msSince(t0);
    const double sim = run.now(), playSim = sim - simOpen;
    const bool won = pilot.phase() == Phase::Won;
    const double speed = sim / (wallMs / 1000.0), playSpeed = playSim / (playMs / 1000.0);
    std::printf(
        "%-20s car %2d  planning %6.1f ms (%.1f calibrations)%s  attempt %s: %.2f s simulated in "
        "%.1f ms (%.0fx real time; opening %.1f ms, %d plans %.1f ms); in the level scene %.2f s "
        "in %.1f ms (%.0fx)\n",
        plan.label().c_str(), plan.car, planned.planMs, planned.planMs / calMs,
        planned.error.empty() ? "" : (" [" + planned.error + "]").c_str(),
        won ? "won" : pilot.failure().c_str(), sim, wallMs, speed, wallMs - playMs, pilot.plans(),
        pilot.planMs(), playSim, playMs, playSpeed);
    if (!planned.error.empty() || !won) ++failed;
    if (planned.planMs >= 200.0) ++slowPlans;
    if (speed < 300.0) ++slowAttempts;
    worstPlan = std::max(worstPlan, planned.planMs);
    allSim += sim;
    allWall += wallMs / 1000.0;
    allPlaySim += playSim;
    allPlay += playMs / 1000.0;
    allOpen += wallMs - playMs;
    allPlan += pilot.planMs();
  }
  std::printf(
      "all levels shown: slowest planning %.1f ms (%.1f calibrations; goal under 200 ms, %d "
      "over); attempts %.1f s simulated in %.1f ms (%.0fx real time; goal 300x, %d under); in the "
      "level scene %.1f s in %.1f ms (%.0fx); of the attempts' time %.1f ms opening the level and "
      "%.1f ms planning; %d not planned or not won; medians of %d plans\n",
      worstPlan, worstPlan / calMs, slowPlans, allSim, allWall * 1000.0, allSim / allWall,
      slowAttempts, allPlaySim, allPlay * 1000.0, allPlaySim / allPlay, allOpen, allPlan, failed,
      repeats);
  return 0;
}
