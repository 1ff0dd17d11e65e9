// The path driver on a simple car: a bicycle model whose wheels turn at a limited rate, with a
// pedal that speeds it up to a capped speed or brakes it, and a gear that only changes standing.
// Planned paths — straight, a turn into a bay, one with a cusp — are driven to their end: the
// driver selects each stretch's gear standing, steers the right way, stands at the end within a
// few centimetres, straight.
#include "game/gameplay/autopilot/path_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bp::autopilot {
namespace {

constexpr double kDt = 1.0 / 60.0;

CarBody saloon() {
  CarBody c;
  c.shape.length_m = 4.6;
  c.shape.width_m = 1.82;
  c.shape.rearOverhang_m = 0.925;
  c.wheelbase_m = 2.75;
  c.shape.minTurnRadius_m = 2.75 / std::tan(33.0 * std::numbers::pi / 180.0) * kTurnMargin;
  c.rearAxle_m = -1.375;
  c.centre_m = 0.0;
  return c;
}

struct SimCar {
  planning::Pose pose;
  double speedKmh = 0.0;  // signed, along the nose
  double steerDeg = 0.0;  // positive right
  SelectedGear gear = SelectedGear::Park;
  int shifts = 0;
  bool shiftedMoving = false;

  void step(const DriverCommand& c, const CarBody& body) {
    if (c.shift != DriverCommand::Shift::None) {
      if (std::abs(speedKmh) > 0.5) shiftedMoving = true;
      gear = c.shift == DriverCommand::Shift::Reverse ? SelectedGear::Reverse : SelectedGear::Drive;
      ++shifts;
    }
    const double dir = gear == SelectedGear::Reverse ? -1.0
                       : gear == SelectedGear::Drive ? 1.0
                                                     : 0.0;
    double v = speedKmh / 3.6;
    if (c.pedal > 0 && dir != 0) {
      const double cap = (dir > 0 ? body.parkingSpeed_kmh : body.parkingReverseSpeed_kmh) / 3.6;
      v += dir * 2.5 * c.pedal * kDt;
      v = std::clamp(v, -cap, cap);
    } else {
      const double decel = c.pedal < 0 ? 7.0 * -c.pedal : 0.8;
      const double dv = std::min(std::abs(v), decel * kDt);
      v -= std::copysign(dv, v);
      if (c.pedal >= 0 && std::abs(v) < 0.15) v = 0;
    }
    speedKmh = v * 3.6;
    const double want = c.steer * body.lockAt(std::abs(speedKmh));
    steerDeg += std::clamp(want - steerDeg, -150.0 * kDt, 150.0 * kDt);
    const double delta = -steerDeg * std::numbers::pi / 180.0;
    pose.heading_rad += v / body.wheelbase_m * std::tan(delta) * kDt;
    pose.x_m += v * std::cos(pose.heading_rad) * kDt;
    pose.z_m += v * std::sin(pose.heading_rad) * kDt;
  }
};

struct DriveCase {
  const char* name;
  planning::Pose goal;
  /// Boxes that force the planner's hand (a wall behind a bay makes a cusp).
  std::vector<planning::OrientedBox> boxes;
  int minStretches;
};

class PathDriverDrives : public ::testing::TestWithParam<DriveCase> {};

TEST_P(PathDriverDrives, StandsAtTheEndOfThePathStraight) {
  const DriveCase& c = GetParam();
  const CarBody body = saloon();
  planning::PlanRequest r;
  r.start = {0, 0, std::numbers::pi / 2};
  r.goal = c.goal;
  r.car = body.shape;
  r.world.minX_m = r.world.minZ_m = -30;
  r.world.maxX_m = r.world.maxZ_m = 30;
  r.world.obstacles = c.boxes;
  const planning::Plan plan = planning::planParking(r);
  ASSERT_TRUE(plan.found()) << plan.reason;
  ASSERT_GE(static_cast<int>(plan.stretches.size()), c.minStretches);

  PathDriver driver(plan.stretches, body);
  SimCar car;
  car.pose = r.start;
  double worstOffset = 0;
  for (int i = 0; i < 60 * 90 && driver.state() == PathDriver::State::Driving; ++i) {
    car.step(driver.step(car.pose, car.speedKmh, car.gear), body);
    worstOffset = std::max(worstOffset, driver.offset_m());
  }
  ASSERT_EQ(driver.state(), PathDriver::State::Done) << "offset " << driver.offset_m();
  EXPECT_FALSE(car.shiftedMoving);
  EXPECT_EQ(car.shifts, static_cast<int>(plan.stretches.size()));
  EXPECT_NEAR(car.speedKmh, 0.0, 0.5);
  EXPECT_NEAR(car.pose.x_m, c.goal.x_m, 0.15);
  EXPECT_NEAR(car.pose.z_m, c.goal.z_m, 0.15);
  EXPECT_NEAR(planning::wrapAngle(car.pose.heading_rad - c.goal.heading_rad), 0.0, 0.05);
  EXPECT_LT(worstOffset, 0.6);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathDriverDrives,
    ::testing::Values(DriveCase{"Straight", {0, 20, std::numbers::pi / 2}, {}, 1},
                      DriveCase{"TurnRightIntoABay", {12, 16, 0}, {}, 1},
                      DriveCase{"TurnLeft", {-12, 16, std::numbers::pi}, {}, 1},
                      // A bay beside the start facing back the way the car came, a wall ahead and
                      // one beside: forward, then reverse into it.
                      DriveCase{"BackIntoABayBeside",
                                {4, 3, -std::numbers::pi / 2},
                                {{0, 12, 30, 0.3, 0}, {6.2, 3, 0.3, 4, 0}},
                                2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bp::autopilot
