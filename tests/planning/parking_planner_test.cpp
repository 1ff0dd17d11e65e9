// The parking planner on small car parks: it finds a drivable path into a bay ahead, one it must
// reverse into, and a parallel gap between two parked cars; the path keeps the whole footprint
// off every box and ends on the bay's pose facing the way the bay wants. A bay that cannot be
// reached plans nothing and says why.
#include "engine/planning/parking_planner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace bp::planning {
namespace {

/// A wall or parked car from its corners' extent, unturned.
OrientedBox box(double minX, double maxX, double minZ, double maxZ) {
  return {0.5 * (minX + maxX), 0.5 * (minZ + maxZ), 0.5 * (maxX - minX), 0.5 * (maxZ - minZ), 0};
}

/// A 40 m square yard with a wall round it (the ground's edge) and the given boxes.
PlanningWorld yard(std::vector<OrientedBox> boxes) {
  PlanningWorld w;
  w.minX_m = w.minZ_m = -20.0;
  w.maxX_m = w.maxZ_m = 20.0;
  w.obstacles = std::move(boxes);
  return w;
}

/// Straight bay ahead: a slot 3 m wide between two parked cars, 15 m down the road.
PlanRequest straightBay() {
  PlanRequest r;
  r.start = {-10, 0, 0};
  r.goal = {8, 0, 0};
  r.world = yard({box(5, 14, 1.5, 3.3), box(5, 14, -3.3, -1.5), box(14.5, 16, -3.3, 3.3)});
  return r;
}

/// Reverse bay: a slot off the road's side between two parked cars with a wall behind; the car
/// must end in it facing out, toward the road.
PlanRequest reverseBay() {
  PlanRequest r;
  r.start = {-12, 0, 0};
  r.goal = {0, 8.5, -std::numbers::pi / 2};
  r.world = yard({box(-4.5, -1.5, 4, 9.8), box(1.5, 4.5, 4, 9.8), box(-4.5, 4.5, 10, 11)});
  return r;
}

/// Parallel bay: a 7 m gap along the kerb between two parked cars; the car drives up along the
/// road and must end in the gap, straight along the kerb.
PlanRequest parallelBay() {
  PlanRequest r;
  r.start = {-15, 1.5, 0};
  r.goal = {-1.3, -2.0, 0};
  r.world = yard({box(-20, 20, -4, -3.2), box(-8, -3.5, -2.9, -1.1), box(3.5, 8, -2.9, -1.1)});
  return r;
}

/// Every point clear with the bare footprint, no two points farther apart than the check spacing
/// allows, and the last point on the goal.
void expectDrivable(const PlanRequest& r, const Plan& plan) {
  ASSERT_FALSE(plan.stretches.empty());
  const PathPoint* prev = nullptr;
  for (const PathStretch& s : plan.stretches) {
    for (const PathPoint& p : s.points) {
      EXPECT_TRUE(footprintClear(r.world, r.car, p.pose, 0.0))
          << "at " << p.distance_m << " m: (" << p.pose.x_m << ", " << p.pose.z_m << ")";
      EXPECT_LE(std::abs(p.curvature_per_m), 1.0 / r.car.minTurnRadius_m + 1e-9);
      if (prev) {
        EXPECT_LE(std::hypot(p.pose.x_m - prev->pose.x_m, p.pose.z_m - prev->pose.z_m),
                  r.settings.checkSpacing_m + 1e-6);
      }
      prev = &p;
    }
  }
  const Pose& end = plan.stretches.back().points.back().pose;
  EXPECT_NEAR(end.x_m, r.goal.x_m, 0.01);
  EXPECT_NEAR(end.z_m, r.goal.z_m, 0.01);
  EXPECT_NEAR(wrapAngle(end.heading_rad - r.goal.heading_rad), 0.0, 0.01);
}

TEST(ParkingPlanner, DrivesIntoAStraightBayAheadWithoutChangingGear) {
  const PlanRequest r = straightBay();
  const Plan plan = planParking(r);
  ASSERT_TRUE(plan.found()) << plan.reason;
  expectDrivable(r, plan);
  EXPECT_EQ(plan.gearChanges, 0);
  EXPECT_EQ(plan.stretches.front().gear, Gear::Forward);
  EXPECT_NEAR(plan.length_m, 18.0, 0.01);
}

TEST(ParkingPlanner, FindsADrivablePathIntoEveryKindOfBay) {
  struct Case {
    const char* name;
    PlanRequest request;
    bool reverses;  // some of the way is driven in reverse
  };
  const Case cases[] = {
      {"straight bay ahead", straightBay(), false},
      {"reverse bay, ends facing out", reverseBay(), true},
      {"parallel bay between two cars", parallelBay(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan plan = planParking(c.request);
    ASSERT_TRUE(plan.found()) << plan.reason;
    expectDrivable(c.request, plan);
    bool reversed = false;
    for (const PathStretch& s : plan.stretches)
      reversed |= s.gear == Gear::Reverse;
    EXPECT_EQ(reversed, c.reverses);
    EXPECT_EQ(plan.gearChanges, static_cast<int>(plan.stretches.size()) - 1);
    // Stretches join: each starts where the one before ended, in the other gear.
    for (size_t i = 1; i < plan.stretches.size(); ++i) {
      EXPECT_NE(plan.stretches[i].gear, plan.stretches[i - 1].gear);
      EXPECT_DOUBLE_EQ(plan.stretches[i].points.front().distance_m,
                       plan.stretches[i - 1].points.back().distance_m);
    }
    EXPECT_NEAR(plan.stretches.back().points.back().distance_m, plan.length_m, 1e-9);
  }
}

TEST(ParkingPlanner, ABayThatCannotBeReachedPlansNothingAndSaysWhy) {
  struct Case {
    const char* name;
    PlanRequest request;
    PlanStatus status;
    const char* reason;  // part of the reason
  };
  PlanRequest parkedOn = straightBay();
  parkedOn.world.obstacles.push_back(box(9, 11, -0.5, 0.5));
  PlanRequest offTheGround = straightBay();
  offTheGround.goal = {19, 0, 0};
  PlanRequest walledIn = reverseBay();
  walledIn.world.obstacles.push_back(box(-1.5, 1.5, 3.5, 4.5));  // the bay's mouth closed
  PlanRequest tooLittleSearch = reverseBay();
  tooLittleSearch.settings.maxExpansions = 5;
  tooLittleSearch.settings.finishRange_m = 0.0;
  PlanRequest startInAWall = straightBay();
  startInAWall.start = {10, 2, 0};
  const Case cases[] = {
      {"a box stands in the bay", parkedOn, PlanStatus::GoalBlocked,
       "goal pose (8.00, 0.00) heading 0.0°: the car overlaps obstacle 3"},
      {"the bay is past the ground's edge", offTheGround, PlanStatus::GoalBlocked,
       "the car leaves the ground"},
      {"the bay's mouth is walled in", walledIn, PlanStatus::NoPath,
       "every way from the start is closed off"},
      {"the search budget runs out", tooLittleSearch, PlanStatus::NoPath,
       "within the search budget (5 nodes)"},
      {"the car starts in a parked car", startInAWall, PlanStatus::StartBlocked,
       "start pose (10.00, 2.00) heading 0.0°: the car overlaps obstacle 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan plan = planParking(c.request);
    EXPECT_FALSE(plan.found());
    EXPECT_EQ(plan.status, c.status);
    EXPECT_NE(plan.reason.find(c.reason), std::string::npos) << plan.reason;
    EXPECT_TRUE(plan.stretches.empty());
  }
}

TEST(ParkingPlanner, PlansAreTheSameEveryTime) {
  const PlanRequest r = parallelBay();
  const Plan a = planParking(r), b = planParking(r);
  ASSERT_TRUE(a.found()) << a.reason;
  EXPECT_EQ(a.expansions, b.expansions);
  EXPECT_EQ(a.length_m, b.length_m);
}

}  // namespace
}  // namespace bp::planning
