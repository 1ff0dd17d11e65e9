#include "engine/planning/oriented_box.h"

#include <gtest/gtest.h>

#include <numbers>

namespace bp::planning {
namespace {

TEST(OrientedBox, OverlapFollowsTheTurnedShapeNotItsBoundingCircle) {
  struct Case {
    const char* name;
    OrientedBox b;
    bool overlap;
  };
  const OrientedBox a{0, 0, 2, 1, 0};  // 4 m by 2 m, along x
  const double q = std::numbers::pi / 4;
  const Case cases[] = {
      {"same place", {0, 0, 1, 1, 0}, true},
      {"touching end to end", {3, 0, 1, 1, 0}, true},
      {"a hair apart along x", {3.001, 0, 1, 1, 0}, false},
      {"beside, apart across", {0, 2.1, 2, 1, 0}, false},
      // A diamond whose corner reaches into the gap the square's bounding circle would cover.
      {"turned, corner just short", {2 + 1.0 * std::numbers::sqrt2 + 0.01, 0, 1, 1, q}, false},
      {"turned, corner inside", {2 + 1.0 * std::numbers::sqrt2 - 0.01, 0, 1, 1, q}, true},
      {"corner to corner, apart diagonally", {3.6, 1.6, 1, 0.5, q}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overlaps(a, c.b), c.overlap) << c.name;
    EXPECT_EQ(overlaps(c.b, a), c.overlap) << c.name << " (swapped)";
  }
}

}  // namespace
}  // namespace bp::planning
