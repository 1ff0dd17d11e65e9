/*
 * Drives a car through fixed physics steps and checks how far it moves, how fast it goes, how it
 * turns and how it takes damage. The fixture tests lay a floor or slope, place a saloon just above
 * it, let it settle, then set its input fields and step the world before measuring. An input stays
 * as set until the test writes it again, so throttle and brake are zeroed by hand between phases.
 * The last test has no world and feeds the key steering ramp frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/wheel_collider.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace bp {
namespace {

using testing::kSaloon;
using testing::VehicleFixture;

Vec3 flat(Vec3 v) {
  return {v.x, 0, v.z};
}

TEST_F(VehicleFixture, TutorialDriveForwardThenBrakeToAStop) {
  // The garage's saloon on a flat floor: full throttle for 3 s moves it forward along +Z at its
  // parking speed, then the brake pedal stops it and the car stays put.
  flatGround();
  CarController& sedan = listCar(kSaloon, {0, 0.05f, 0});
  seconds(1.0f);  // settle on the springs
  // Taken after the settling second, so the drop from 0.05 m does not count as travel.
  const Vec3 start = sedan.transform().position();
  sedan.throttleInput = 1.0f;
  seconds(3.0f);
  const Vec3 moved = sedan.transform().position() - start;
  // 10 m in 3 s is an average of 3.33 m/s, or 12 km/h, with the pull-away included.
  EXPECT_GT(moved.z, 10.0f) << "forward travel in 3 s of full throttle";
  EXPECT_LT(std::abs(moved.x), 0.05f) << "no drift sideways when driving straight";
  EXPECT_NEAR(sedan.speedKmh, sedan.parkingSpeedKmh, 1.0f) << "held at its parking speed";

  sedan.throttleInput = 0.0f;
  sedan.brakeInput = 1.0f;
  seconds(4.0f);
  EXPECT_LT(sedan.speed(), 0.01f);
  // The pedal is let go before the last wait, so the car has to stay put without the brake.
  sedan.brakeInput = 0.0f;
  const Vec3 stopped = sedan.transform().position();
  seconds(2.0f);
  EXPECT_LT(glm::length(sedan.transform().position() - stopped), 0.005f);
}

// Two measures are needed. Net creep misses a shake that returns to its start, while the step
// limit alone would let 500 steps of 0.2 mm add up to 100 mm.
TEST_F(VehicleFixture, AtRestOnFlatGroundTheCarNeitherCreepsNorJitters) {
  flatGround();
  CarController& sedan = listCar(kSaloon, {3, 0.05f, -2});
  seconds(2.0f);
  const Vec3 start = sedan.transform().position();
  float maxStepMove = 0.0f;
  Vec3 last = start;
  for (int i = 0; i < 500; ++i) {  // 10 s
    engine.step(PhysicsWorld::kStep);
    const Vec3 p = sedan.transform().position();
    maxStepMove = std::max(maxStepMove, glm::length(p - last));
    last = p;
  }
  const float creep = glm::length(last - start);
  EXPECT_LT(creep, 0.01f) << "creep in 10 s: " << creep * 1000 << " mm";
  EXPECT_LT(maxStepMove, 0.0002f) << "largest move in one step: " << maxStepMove * 1000 << " mm";
}

struct SlopeCase {
  const char* name;
  float yaw;     // degrees; 0 faces uphill
  bool neutral;  // else first gear with the handbrake on
};

class SlopeHold : public VehicleFixture, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeHold, OnATenDegreeSlopeTheCarDoesNotSlide) {
  const SlopeCase& c = GetParam();
  slope(10.0f);
  // The same tilt turns the start point and the car, so the 0.05 m gap is measured square to the
  // slope and all wheels face it evenly.
  const Quat tilt = quatFromEuler({-10.0f, 0, 0});
  // The yaw is applied first, about the car's own up axis, and the tilt after it. In the other
  // order a car at 90 degrees would lean against the slope instead of lying along it.
  CarController& sedan =
      listCar(kSaloon, tilt * Vec3(0, 0.05f, 0), tilt * quatFromEuler({0, c.yaw, 0}));
  if (c.neutral)
    sedan.shiftToNeutral();
  else
    sedan.handbrakeInput = 1.0f;
  seconds(2.0f);
  const Vec3 start = sedan.transform().position();
  seconds(10.0f);
  const float slide = glm::length(sedan.transform().position() - start);
  EXPECT_LT(slide, 0.01f) << c.name << ": slid " << slide * 1000 << " mm in 10 s";
}

INSTANTIATE_TEST_SUITE_P(Cases, SlopeHold,
                         ::testing::Values(SlopeCase{"neutral facing uphill", 0, true},
                                           SlopeCase{"neutral facing downhill", 180, true},
                                           SlopeCase{"neutral across the slope", 90, true},
                                           SlopeCase{"handbrake facing uphill", 0, false},
                                           SlopeCase{"handbrake facing downhill", 180, false}),
                         [](const auto& info) {
                           // GoogleTest does not accept spaces in a parameter name, so "neutral
                           // facing uphill" becomes "neutral_facing_uphill". The names must also
                           // stay distinct.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST_F(VehicleFixture, SpeedCapsHoldForwardAndInReverse) {
  flatGround();
  // 1000 steps of 0.02 s near 60 km/h cover up to about 333 m along +Z, so this run needs a long
  // stretch of floor ahead.
  CarController& sedan = listCar(kSaloon, {0, 0.05f, -900});
  // The top speeds under test, without the parking speeds the game's tuning drives at.
  sedan.parkingSpeedKmh = sedan.parkingReverseSpeedKmh = 0.0f;
  sedan.topSpeedKmh = 60.0f;
  seconds(1.0f);
  sedan.throttleInput = 1.0f;
  float fastest = 0.0f;
  for (int i = 0; i < 1000; ++i) {
    engine.step(PhysicsWorld::kStep);
    // The peak over the whole run is kept, so a brief overshoot of the cap fails even if the speed
    // settles later.
    fastest = std::max(fastest, sedan.speedKmh);
  }
  EXPECT_GT(fastest, 58.0f) << "reaches the cap";
  EXPECT_LT(fastest, 61.0f) << "and stays under it";

  sedan.throttleInput = 0.0f;
  sedan.brakeInput = 1.0f;
  seconds(5.0f);
  sedan.brakeInput = 0.0f;
  sedan.shiftToReverse();
  sedan.throttleInput = 1.0f;
  float fastestBack = 0.0f;
  for (int i = 0; i < 500; ++i) {
    engine.step(PhysicsWorld::kStep);
    // speedKmh is negative when the car rolls backward, so it is negated to compare with a
    // positive cap. The throttle stays positive in reverse too.
    fastestBack = std::max(fastestBack, -sedan.speedKmh);
  }
  EXPECT_GT(fastestBack, 23.0f);
  EXPECT_LT(fastestBack, 26.0f) << "reverse cap is " << sedan.reverseTopSpeedKmh << " km/h";
}

TEST_F(VehicleFixture, AtLowSpeedFullLockDrivesTheTurningCircleOfTheSteeringGeometry) {
  // Bicycle model: the rear axle's centre turns about a circle of wheelbase / tan(lock).
  flatGround();
  CarController& sedan = listCar(kSaloon, {0, 0.05f, 0});
  seconds(1.0f);
  sedan.steerInput = 1.0f;
  sedan.throttleInput = 0.03f;
  // The bounds start inside out, so the first sample taken sets both.
  Vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 1500; ++i) {
    engine.step(PhysicsWorld::kStep);
    // Skips the first 6 s of 30. The other 24 s must hold at least one full circle, or the extents
    // would fall short of the diameter.
    if (i < 300) continue;  // steering turned and speed settled
    const Vec3 rear = flat(sedan.transform().transformPoint({0, 0, -1.35f}));
    lo = glm::min(lo, rear);
    hi = glm::max(hi, rear);
  }
  // 2.7 is the wheelbase, twice the 1.35 m from the car's origin back to the rear axle. At a
  // steering angle of 30 degrees, for example, the radius would be 2.7 / 0.577, about 4.68 m.
  const float expected = 2.7f / std::tan(glm::radians(sedan.steerAngle()));
  const float diameter = 0.5f * ((hi.x - lo.x) + (hi.z - lo.z));
  EXPECT_NEAR(diameter / 2, expected, 0.03f * expected)
      << "speed " << sedan.speedKmh << " km/h, steering " << sedan.steerAngle() << " degrees";
  EXPECT_LT(std::abs(sedan.speedKmh), 12.0f);
}

TEST_F(VehicleFixture, GearOperationsDriveForwardBackwardAndNotAtAllInNeutral) {
  flatGround();
  CarController& sedan = listCar(kSaloon, {0, 0.05f, 0});
  seconds(1.0f);
  struct Step {
    void (CarController::*shift)();
    float minTravel, maxTravel;  // along +Z in 2 s of half throttle
  };
  const Step steps[] = {{&CarController::shiftToReverse, -100.0f, -1.0f},
                        {&CarController::shiftToNeutral, -0.01f, 0.01f},
                        {&CarController::shiftToFirstGear, 1.0f, 100.0f}};
  // Each gear starts from rest, because the braking at the end of a round takes off the speed of
  // the last one. Left-over roll would break the 1 cm limit in neutral.
  for (const Step& s : steps) {
    (sedan.*s.shift)();
    const float z0 = sedan.transform().position().z;
    sedan.throttleInput = 0.5f;
    seconds(2.0f);
    const float travel = sedan.transform().position().z - z0;
    EXPECT_GE(travel, s.minTravel)
        << "reverse " << sedan.reverseGear << " neutral " << sedan.neutralGear;
    EXPECT_LE(travel, s.maxTravel)
        << "reverse " << sedan.reverseGear << " neutral " << sedan.neutralGear;
    sedan.throttleInput = 0.0f;
    sedan.brakeInput = 1.0f;
    seconds(3.0f);
    sedan.brakeInput = 0.0f;
  }
}

TEST_F(VehicleFixture, WithoutControlTheInputsDoNothingAndAMovingCarStops) {
  flatGround();
  CarController& sedan = listCar(kSaloon, {0, 0.05f, 0});
  seconds(1.0f);
  sedan.throttleInput = 1.0f;
  seconds(2.0f);
  ASSERT_GT(sedan.speed(), 3.0f);
  // throttleInput is not reset here and the brake is not pressed, so the car has to stop although
  // the test last asked for full throttle.
  sedan.setCanControl(false);
  sedan.steerInput = 1.0f;
  seconds(4.0f);
  EXPECT_LT(sedan.speed(), 0.01f);
  EXPECT_NEAR(sedan.wheelFL->steerAngle, 0.0f, 1e-3f);
}

TEST_F(VehicleFixture, HardImpactsAddDamageAndTheRepairRequestClearsIt) {
  flatGround();
  GameObject& wall = scene().createObject("Wall");
  // The wall is 1 m thick, so its near face is at z = 24.5 and the car must get there within the 5
  // s of throttle.
  wall.transform().setPosition({0, 1, 25});
  wall.addComponent<BoxCollider>()->size = {10, 2, 1};
  CarController& sedan = listCar(kSaloon, {0, 0.05f, 0});
  seconds(1.0f);
  sedan.throttleInput = 1.0f;
  seconds(5.0f);
  sedan.throttleInput = 0.0f;
  seconds(1.0f);
  EXPECT_GT(sedan.lastImpactKmh(), sedan.damageSpeedKmh);
  EXPECT_GT(sedan.damage, 0.0f);
  sedan.repairNow = true;
  // The request is a flag, so the world is stepped before the damage is read.
  seconds(0.1f);
  EXPECT_EQ(sedan.damage, 0.0f);
}

// The steering keys turn the wheels in over about 0.35 s and straighten them over 0.25 s, so a
// short tap is a small correction; reversing the keys comes back through straight.
TEST(KeySteeringRamp, HeldKeysReachFullLockIn035sAndLetGoStraightenIn025s) {
  struct Step {
    float target;   // the keys: -1 left, 0 none, 1 right
    float seconds;  // held this long, in steps of 1/60 s
    float want;     // the steering after it
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Steps within a case carry on from each other. From full lock, 0.15 s without keys takes off
  // 0.15 / 0.25 = 0.6 and leaves 0.4, and another 0.1 s reaches 0.
  const std::vector<Case> cases = {
      {"a tap of 0.1 s", {{1, 0.1f, 0.1f / 0.35f}}},
      {"held to full lock", {{1, 0.35f, 1.0f}, {1, 0.5f, 1.0f}}},
      {"let go from full lock", {{1, 0.5f, 1.0f}, {0, 0.15f, 0.4f}, {0, 0.1f, 0.0f}}},
      {"the other key from full lock", {{-1, 0.4f, -1.0f}, {1, 0.25f, 0.0f}, {1, 0.35f, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new car for each case starts with the steering straight.
    CarController car;
    for (const Step& s : c.steps) {
      // Rounds to whole frames, so 0.35 s gives 21. Losing one frame while straightening would
      // shift the result by 1/15, more than the 0.05 allowed below.
      const int frames = static_cast<int>(std::lround(s.seconds * 60.0f));
      for (int i = 0; i < frames; ++i)
        car.rampKeySteer(s.target, 1.0f / 60.0f);
      EXPECT_NEAR(car.keySteer(), s.want, 0.05f) << "keys " << s.target << " for " << s.seconds;
    }
  }
}

}  // namespace
}  // namespace bp
