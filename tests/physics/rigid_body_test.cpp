/*
 * Checks how a body moves under gravity, impulses, forces and kinematic control, and how it and
 * its Transform affect each other. The tests change the body, run fixed steps of 0.02 s and
 * compare the result with simple motion formulas, so 50 steps are one second. The last test covers
 * triangle mesh colliders instead, including the message for a bad index.
 */
#include <gtest/gtest.h>

#include "engine/physics/mesh_collider.h"
#include "tests/physics/physics_fixture.h"

namespace bp {
namespace {

using testing::PhysicsFixture;

TEST_F(PhysicsFixture, KinematicOnStopsABodyDeadAndOffLetsItFallAgain) {
  ground();
  GameObject& crate = box("Crate", {0, 10, 0}, {1, 1, 1}, 5.0f);
  auto* rb = crate.getComponent<RigidBody>();
  // Half a second of free fall gives about -4.9 m/s, and the crate is still far above the floor.
  steps(25);
  ASSERT_LT(rb->velocity().y, -3.0f);
  rb->setKinematic(true);
  // The reference height is read after a step taken as a kinematic body, so the 50 steps that
  // follow must not move it at all.
  steps(1);
  const float heldAt = crate.transform().position().y;
  steps(50);
  EXPECT_EQ(rb->velocity(), Vec3(0));
  EXPECT_FLOAT_EQ(crate.transform().position().y, heldAt);
  rb->setKinematic(false);
  // Three seconds are ample: the remaining fall of some 8 m takes about 1.3 s, and the rest lets
  // the crate settle.
  steps(150);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsFixture, GravityOffKeepsTheVelocityAndOnAcceleratesAgain) {
  GameObject& b = box("Ball", {0, 0, 0}, {1, 1, 1}, 1.0f);
  auto* rb = b.getComponent<RigidBody>();
  rb->setUseGravity(false);
  rb->setVelocity({1, 0, 0});
  steps(50);  // 1 s
  EXPECT_NEAR(b.transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(b.transform().position().y, 0.0f, 1e-5f);
  rb->setUseGravity(true);
  steps(50);
  EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
}

TEST_F(PhysicsFixture, MovingTheTransformTeleportsTheBodyAndClearsItsVelocity) {
  GameObject& b = box("Car", {0, 50, 0}, {1, 1, 1}, 100.0f);
  auto* rb = b.getComponent<RigidBody>();
  rb->setVelocity({5, 0, 0});
  steps(10);
  b.transform().setPositionAndRotation({20, 30, 0}, quatFromEuler({0, 90, 0}));
  // Had the old motion survived, x would have moved on by 5 * 0.02 = 0.1 m in this step.
  steps(1);
  EXPECT_NEAR(b.transform().position().x, 20.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f) << "one step of gravity from rest";
  EXPECT_NEAR(b.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(PhysicsFixture, AKinematicBodyMovedByMovePositionPushesADynamicOne) {
  ground();
  GameObject& pusher = box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1.0f);
  auto* rb = pusher.getComponent<RigidBody>();
  rb->setKinematic(true);
  GameObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
  // Each step moves the target 0.03 m, ending at x = -2 + 100 * 0.03 = 1. Two touching 1 m cubes
  // have centres 1 m apart, so the crate should end near x = 2; the 1.8 below leaves some slack.
  for (int i = 0; i < 100; ++i) {
    rb->movePosition({-2.0f + 0.03f * static_cast<float>(i + 1), 0.5f, 0});
    steps(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f);
  EXPECT_GT(crate.transform().position().x, 1.8f) << "pushed ahead of the pusher";
}

TEST_F(PhysicsFixture, ImpulsesAndConstantForcesMoveABody) {
  GameObject& a = box("A", {0, 0, 0}, {1, 1, 1}, 2.0f);
  GameObject& b = box("B", {5, 0, 0}, {1, 1, 1}, 2.0f);
  auto* ra = a.getComponent<RigidBody>();
  auto* rbb = b.getComponent<RigidBody>();
  ra->useGravity = rbb->useGravity = false;
  steps(1);
  ra->addForce({4, 0, 0}, ForceMode::Impulse);  // 4 N·s on 2 kg
  rbb->constantForce = {0, 0, 2};               // 1 m/s² for 1 s
  steps(50);
  EXPECT_NEAR(ra->velocity().x, 2.0f, 1e-4f);
  EXPECT_NEAR(rbb->velocity().z, 1.0f, 1e-3f);
}

TEST_F(PhysicsFixture, ASleepingBodyStaysPutUntilWokenOrTouched) {
  GameObject& b = box("Crate", {0, 5, 0}, {1, 1, 1}, 1.0f);
  auto* rb = b.getComponent<RigidBody>();
  steps(1);
  // The single step before this drops the crate only about 4 mm, within the 1e-2 tolerance. Awake,
  // it would fall roughly 0.8 m in 20 steps, which is what the 4.5 limit detects after wakeUp().
  rb->sleep();
  steps(20);
  EXPECT_TRUE(rb->isSleeping());
  EXPECT_NEAR(b.transform().position().y, 5.0f, 1e-2f);
  rb->wakeUp();
  steps(20);
  EXPECT_LT(b.transform().position().y, 4.5f);
}

TEST_F(PhysicsFixture, AStaticRampFromATriangleMeshCarriesABoxUpItsSlope) {
  ground();
  GameObject& ramp = scene().createObject("Ramp");
  auto* m = ramp.addComponent<MeshCollider>();
  m->mesh = "ramp";
  m->meshSize = {4, 2, 8};  // rises 2 m over 8 m
  RaycastHit hit;
  ASSERT_TRUE(world().raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.gameObject, &ramp);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f) << "half way up";
  // The slope is 2 / 8 = 0.25, so the normal's z is about -0.243; the minus sign means that the
  // ramp rises toward +Z.
  EXPECT_NEAR(hit.normal.z, -std::sin(std::atan(0.25f)), 1e-3f);

  auto* bad = scene().createObject("Bad").addComponent<MeshCollider>();
  bad->mesh = "custom";
  bad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  bad->indices = {0, 1, 5};
  std::vector<Vec3> v;
  std::vector<int> idx;
  // Three vertices allow indices 0 to 2. buildMesh returns the problem as text naming the object,
  // the slot and the value.
  EXPECT_EQ(bad->buildMesh(v, idx), "Bad: MeshCollider.indices[2] = 5 is outside the 3 vertices");
}

}  // namespace
}  // namespace bp
