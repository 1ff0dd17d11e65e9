#include <gtest/gtest.h>

#include "tests/physics/physics_fixture.h"

namespace bp {
namespace {

using testing::PhysicsFixture;

TEST_F(PhysicsFixture, TutorialABoxFallsOntoTheGroundAndARayFindsIt) {
  // A static floor (a collider with no body) and a 1 m box with a body 5 m above it: after two
  // seconds of steps the box rests on the floor, its Transform following the body.
  ground();
  GameObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1}, 10.0f);
  steps(100);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(crate.getComponent<RigidBody>()->velocity().y, 0.0f, 0.05f);

  // A ray cast down from above hits the top of the box first.
  RaycastHit hit;
  ASSERT_TRUE(world().raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject, &crate);
  EXPECT_EQ(hit.rigidbody, crate.getComponent<RigidBody>());
  EXPECT_NEAR(hit.distance, 9.0f, 0.03f);  // top face at y = 1
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace bp
