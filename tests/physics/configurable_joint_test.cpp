/*
 * Checks joint limits and the collision rule between jointed bodies by stepping a physics world.
 * The hinge fixture twists a box with a steady torque and reads the angle it settles at, so a
 * limit that fails to hold shows up as a larger angle. The other test builds its own pair of boxes
 * and looks at the distance between them.
 */
#include <gtest/gtest.h>

#include "engine/physics/configurable_joint.h"
#include "tests/physics/physics_fixture.h"

namespace bp {
namespace {

using testing::PhysicsFixture;

// A gravity-free 1 m box hinged to the world at its centre, twisted about Y by a torque.
class Hinge : public PhysicsFixture {
 protected:
  Hinge() {
    GameObject& door = box("Door", {0, 1, 0}, {1, 1, 1}, 10.0f);
    body = door.getComponent<RigidBody>();
    body->useGravity = false;
    joint = door.addComponent<ConfigurableJoint>();
    joint->angularXMotion = JointMotion::Locked;
    joint->angularZMotion = JointMotion::Locked;
    joint->angularYMotion = JointMotion::Limited;
    joint->angularYLimit = 30.0f;
  }
  float twist(int n) {
    for (int i = 0; i < n; ++i) {
      // Applied anew before each step, so the joint is under load for the whole run. The absolute
      // value below makes the result independent of the sign convention.
      body->addTorque({0, 40, 0});
      steps(1);
    }
    return std::abs(joint->currentAngles().y);
  }
  RigidBody* body;
  ConfigurableJoint* joint;
};

TEST_F(Hinge, LimitedMotionStopsAtItsLimitLockingHoldsAndLimitingAgainFrees) {
  EXPECT_NEAR(twist(150), 30.0f, 2.0f) << "held at the 30 degree limit";
  EXPECT_NEAR(body->transform().position().y, 1.0f, 1e-3f) << "linear motion locked";

  // The phases share one joint: this one starts with the box turned about 30 degrees, so locking
  // must bring it back as well as hold it.
  joint->setAngularYMotion(JointMotion::Locked);
  EXPECT_LT(twist(100), 1.0f) << "locking pulls it back and holds it";

  // The new limit is written while the axis is locked and counts once the motion is limited again.
  joint->angularYLimit = 10.0f;
  joint->setAngularYMotion(JointMotion::Limited);
  EXPECT_NEAR(twist(100), 10.0f, 1.5f);
}

TEST_F(PhysicsFixture, JointedBodiesDoNotCollideWithEachOther) {
  GameObject& a = box("A", {0, 0, 0}, {2, 1, 1}, 1.0f);
  GameObject& b = box("B", {0.5f, 0, 0}, {2, 1, 1}, 1.0f);  // overlapping
  a.getComponent<RigidBody>()->useGravity = false;
  b.getComponent<RigidBody>()->useGravity = false;
  auto* j = b.addComponent<ConfigurableJoint>();
  j->connectedBody = a.getComponent<RigidBody>();
  // Boxes 2 m wide with centres 0.5 m apart overlap by 1.5 m, so an active contact would push them
  // apart within these steps.
  steps(30);
  EXPECT_NEAR(b.transform().position().x - a.transform().position().x, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace bp
