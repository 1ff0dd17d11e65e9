// Reeds–Shepp curves: the shortest path always exists, ends on the goal, and is as long read
// either way; simple cases have the lengths geometry says.
#include "engine/planning/reeds_shepp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace bp::planning {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(ReedsShepp, ShortestPathsHaveTheLengthsGeometrySays) {
  struct Case {
    const char* name;
    Pose to;
    double length_m;
    bool reverse;  // the first piece is driven in reverse
  };
  const double r = 5.0;
  // Each goal can be reached in one piece, so its length is known outright. A quarter turn of
  // radius 5 ends at (5, 5) after 5 * π / 2 ≈ 7.854 m. Backing round a centre at (0, -5) ends at
  // (-5, -5) with the heading grown by the same quarter turn.
  const Case cases[] = {
      {"straight ahead", {10, 0, 0}, 10.0, false},
      {"straight behind", {-7, 0, 0}, 7.0, true},
      {"quarter turn up", {r, r, kPi / 2}, r * kPi / 2, false},
      {"quarter turn in reverse", {-r, -r, kPi / 2}, r * kPi / 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto curves = reedsSheppCurves({0, 0, 0}, c.to, r);
    ASSERT_FALSE(curves.empty());
    EXPECT_NEAR(curves.front().length_m, c.length_m, 1e-6);
    // The sign of a piece's length carries its gear, negative for reverse, while the curve's own
    // length stays positive.
    EXPECT_EQ(curves.front().pieces.front().length_m < 0, c.reverse);
  }
}

TEST(ReedsShepp, EveryPairOfPosesHasAPathThatEndsOnTheGoalAndIsAsLongBothWays) {
  // The fixed seed gives the same 2000 pairs on each run, so the pair number in a failure message
  // can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(-20.0, 20.0), turn(-kPi, kPi);
  const double r = 4.5;
  for (int i = 0; i < 2000; ++i) {
    const Pose a{pos(rng), pos(rng), turn(rng)};
    // Scaling by 0.3 keeps this pose within 6 m of the origin on each axis.
    const Pose b{pos(rng) * 0.3, pos(rng) * 0.3, turn(rng)};
    const auto there = reedsSheppCurves(a, b, r);
    const auto back = reedsSheppCurves(b, a, r);
    ASSERT_FALSE(there.empty()) << "from (" << a.x_m << ", " << a.z_m << ", " << a.heading_rad
                                << ") to (" << b.x_m << ", " << b.z_m << ", " << b.heading_rad
                                << ")";
    ASSERT_FALSE(back.empty());
    const Pose end = poseAlong(a, there.front(), r, there.front().length_m);
    EXPECT_NEAR(end.x_m, b.x_m, 1e-3);
    EXPECT_NEAR(end.z_m, b.z_m, 1e-3);
    // Headings just either side of π differ by nearly 2π as numbers; wrapping the difference
    // brings it back near zero.
    EXPECT_NEAR(wrapAngle(end.heading_rad - b.heading_rad), 0.0, 1e-3);
    // A path driven backwards is also a valid path, so neither direction can have a shorter best.
    EXPECT_NEAR(there.front().length_m, back.front().length_m, 1e-6) << "pair " << i;
  }
}

TEST(ReedsShepp, PoseAlongWalksThePiecesInOrderAndSaysTheGear) {
  Curve c;
  // The total counts distance driven, 2 + 3 = 5, not the net move of -1. At 1 m the car is still
  // in the forward piece; at 4 m it has used up the first 2 m and backed 2 m, so x is 0 again.
  c.pieces = {{Steer::Straight, 2.0}, {Steer::Straight, -3.0}};
  c.length_m = 5.0;
  bool reverse = false;
  const Pose mid = poseAlong({0, 0, 0}, c, 5.0, 1.0, &reverse);
  EXPECT_NEAR(mid.x_m, 1.0, 1e-12);
  EXPECT_FALSE(reverse);
  const Pose late = poseAlong({0, 0, 0}, c, 5.0, 4.0, &reverse);
  EXPECT_NEAR(late.x_m, 0.0, 1e-12);
  EXPECT_TRUE(reverse);
}

}  // namespace
}  // namespace bp::planning
