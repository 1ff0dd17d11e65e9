// The parking aids' rules: how the sensors answer a distance and where the guide lines go.
#include "game/gameplay/parking_aids.h"

#include <gtest/gtest.h>

namespace {

TEST(ParkingAids, SensorsBeepQuickerAndLightMoreBarsAsTheObstacleComesNearer) {
  struct Case {
    float distance;
    std::optional<float> interval;  // seconds between beeps
    int bars;                       // of 4
  };
  const float range = 2.5f;
  const Case cases[] = {
      {3.0f, std::nullopt, 0}, {2.5f, std::nullopt, 0}, {2.49f, 0.9f, 1}, {1.4f, 0.5f, 2},
      {0.85f, 0.3f, 3},        {0.3f, 0.1f, 4},         {0.05f, 0.1f, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.distance << " m");
    const auto interval = sensorBeepInterval(c.distance, range);
    ASSERT_EQ(interval.has_value(), c.interval.has_value());
    if (interval) EXPECT_NEAR(*interval, *c.interval, 0.005f);
    EXPECT_EQ(sensorBarsLit(c.distance, range, 4), c.bars);
  }
  EXPECT_EQ(sensorColor(2.0f).g > sensorColor(2.0f).r, true) << "green far off";
  EXPECT_EQ(sensorColor(0.4f).r > sensorColor(0.4f).g, true) << "red close by";
}

TEST(ParkingAids, TheGuideBendsWithTheSteeringAndKeepsTheCarsShape) {
  // A car of 2.6 m wheelbase, rear axle 1.3 m behind its middle, corners 0.9 m out at -2.2 m.
  const float wheelbase = 2.6f, axle = -1.3f;
  const bp::Vec3 left{-0.9f, 0, -2.2f}, right{0.9f, 0, -2.2f};
  const bp::Vec3 straight = reversedPoint(left, 3.0f, 0.0f, wheelbase, axle);
  EXPECT_NEAR(straight.x, -0.9f, 1e-5f);
  EXPECT_NEAR(straight.z, -5.2f, 1e-5f);

  struct Case {
    float steer;
    int side;  // sign of the sideways swing of the back
  };
  for (const Case& c : {Case{20.0f, 1}, Case{-20.0f, -1}, Case{35.0f, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.steer << " degrees");
    const bp::Vec3 l = reversedPoint(left, 3.0f, c.steer, wheelbase, axle);
    const bp::Vec3 r = reversedPoint(right, 3.0f, c.steer, wheelbase, axle);
    EXPECT_GT((l.x - straight.x) * static_cast<float>(c.side), 0.3f) << "the back swings that way";
    EXPECT_NEAR(glm::length(l - r), 1.8f, 1e-4f) << "the car keeps its width";
    EXPECT_LT(l.z, left.z) << "and still goes back";
  }
  // More lock bends more.
  EXPECT_GT(reversedPoint(left, 3.0f, 35.0f, wheelbase, axle).x,
            reversedPoint(left, 3.0f, 20.0f, wheelbase, axle).x);
}

}  // namespace
