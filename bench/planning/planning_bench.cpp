// Planning time on a car park the size of a level: 90 m by 90 m, walled round, with four rows of
// parked cars, pillars and crates — 39 boxes. The car starts at one corner and parks in a free
// slot across the park: forward into it, or reversed in so it ends facing out. The goal is under
// 200 ms for a plan.
#include <benchmark/benchmark.h>

#include <numbers>

#include "engine/planning/parking_planner.h"

namespace {

using namespace bp::planning;

OrientedBox box(double minX, double maxX, double minZ, double maxZ, double heading = 0.0) {
  return {0.5 * (minX + maxX), 0.5 * (minZ + maxZ), 0.5 * (maxX - minX), 0.5 * (maxZ - minZ),
          heading};
}

/// The car park; the free slot is the fifth of the top row (x 0 to 3, z 20 to 25.5).
PlanningWorld carPark() {
  PlanningWorld w;
  w.minX_m = w.minZ_m = -45.0;
  w.maxX_m = w.maxZ_m = 45.0;
  auto& o = w.obstacles;
  // Rows of parked cars, 3 m slots, 1.9 m by 4.6 m cars, nose to the aisle.
  for (const double rowZ : {-25.0, -5.0, 15.0, 30.0}) {
    for (int i = -6; i <= 5; ++i) {
      if (rowZ == 15.0 && i == 0) continue;                 // the free slot
      if ((i + static_cast<int>(rowZ)) % 3 == 0) continue;  // some gaps
      const double x = i * 3.0 + 1.5;
      o.push_back(box(x - 0.95, x + 0.95, rowZ + 5.5 - 4.6, rowZ + 5.5));
    }
  }
  o.push_back(box(-20, 20, 20.6, 21.0));      // the wall behind the free slot's row
  o.push_back(box(-30, -28, -15, -13, 0.3));  // pillars and crates
  o.push_back(box(28, 30, -15, -13, -0.4));
  o.push_back(box(-2, 0, -14, -12, 0.8));
  o.push_back(box(30, 34, 8, 10));
  o.push_back(box(-36, -32, 6, 12, 0.2));
  o.push_back(box(10, 14, -40, -38));
  return w;
}

PlanRequest request(bool facingOut) {
  PlanRequest r;
  r.world = carPark();
  r.start = {-38, -38, std::numbers::pi / 2};
  r.goal = facingOut ? Pose{1.5, 19.5 - 0.6 - 0.9, -std::numbers::pi / 2}
                     : Pose{1.5, 15.0 + 0.9 + 0.1, std::numbers::pi / 2};
  return r;
}

void planIntoBay(benchmark::State& state) {
  const PlanRequest r = request(state.range(0) != 0);
  Plan plan;
  for (auto _ : state) {
    plan = planParking(r);
    benchmark::DoNotOptimize(plan);
  }
  if (!plan.found()) state.SkipWithError(plan.reason.c_str());
  state.counters["expansions"] = plan.expansions;
  state.counters["length_m"] = plan.length_m;
  state.counters["gear_changes"] = plan.gearChanges;
  state.counters["boxes"] = static_cast<double>(r.world.obstacles.size());
}
BENCHMARK(planIntoBay)->Arg(0)->Arg(1)->ArgName("facing_out")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
