// Kerbs are driven over, not into: a car at its parking speed that meets a car park's kerb,
// square on or at a slant, climbs it and rolls on down the other side, whatever its wheels and
// its clearance. Level 20's kerb beside the lamps, with open asphalt beyond, is the one tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "tests/levels/level_run.h"

namespace bp::levels {
namespace {

struct KerbCase {
  int car;
  const char* body;  // what makes the car a hard case
  float offSquare;   // degrees between the car's heading and the kerb's normal
};

class KerbClimb : public ::testing::TestWithParam<KerbCase> {};

TEST_P(KerbClimb, ACarAtParkingSpeedClimbsTheKerbAndRollsOn) {
  const KerbCase& kc = GetParam();
  LevelRun run({.level = 20, .car = kc.car});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  ASSERT_TRUE(run.game().advanceUntil(
      [&] { return run.sv().enum_GameState == e_GameState::Gameplay; }, 6.0));
  GameObject* kerb = run.engine().activeScene().find("Levels/Level20/Dressing/Kerb2");
  ASSERT_NE(kerb, nullptr);
  // Kerb2 runs along z at x -6.6; the car starts 4 m short of it heading west (-x).
  const Vec3 k = kerb->transform().position();
  CarController& c = *run.controller();
  run.car()->transform().setPositionAndRotation({k.x + 4.0f, 0.12f, k.z},
                                                quatFromEuler({0, -90.0f + kc.offSquare, 0}));
  auto* body = run.car()->getComponent<RigidBody>();
  body->setVelocity({0, 0, 0});
  body->setAngularVelocity({0, 0, 0});
  c.readInput = false;
  c.throttleInput = 1.0f;
  float slowest = 1e9f;
  bool reached = false;
  run.game().advanceUntil(
      [&] {
        const float x = run.car()->transform().position().x;
        if (x < k.x + 3.0f) reached = true;
        if (reached) slowest = std::min(slowest, c.speedKmh);
        return x < k.x - 4.0f;
      },
      6.0);
  EXPECT_LT(run.car()->transform().position().x, k.x - 4.0f)
      << "the " << kc.body << " is stuck at the kerb";
  EXPECT_GT(slowest, 0.5f * c.parkingSpeedKmh) << "the kerb all but stopped the " << kc.body
                                               << " driven at " << c.parkingSpeedKmh << " km/h";
}

INSTANTIATE_TEST_SUITE_P(Cars, KerbClimb,
                         ::testing::Values(KerbCase{1, "saloon", 0}, KerbCase{1, "saloon", 35},
                                           KerbCase{0, "hatch (small wheels)", 0},
                                           KerbCase{9, "box van (lowest body)", 0},
                                           KerbCase{9, "box van (lowest body)", 35},
                                           KerbCase{4, "minibus", 0}, KerbCase{18, "roadster", 35}),
                         [](const auto& info) {
                           return "car_" + std::to_string(info.param.car) + "_at_" +
                                  std::to_string(static_cast<int>(info.param.offSquare)) +
                                  "_degrees";
                         });

}  // namespace
}  // namespace bp::levels
