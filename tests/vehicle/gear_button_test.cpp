/*
 * Checks gear changes from two sides: a selector's callback shifting the car that carries a
 * GearButton, and a truck reversing with its trailer attached. The first test replaces the live
 * selector with a fake whose value it sets by hand, then reads the controller's gear flags. The
 * second drives the controller directly and watches the hitch joint at every step.
 */
#include <gtest/gtest.h>

#include "engine/physics/configurable_joint.h"
#include "engine/vehicle/gear_selector.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace bp {
namespace {

using testing::kSaloon;
using testing::kTruck;
using testing::VehicleFixture;

// A stand-in for the game's gear selector: holds a value and calls the registered callback.
class FakeSelector : public GearSelector {
 public:
  void ReferenceToGear(std::function<void()> cb) override { callback = std::move(cb); }
  int gearValue() const override { return value; }
  void select(int v) {
    // The value is stored before the callback runs, so a callback that asks for gearValue() gets
    // the new selection.
    value = v;
    if (callback) callback();
  }
  std::function<void()> callback;
  int value = 0;
};

TEST_F(VehicleFixture, TheGearButtonShiftsItsCarWhenTheSelectorCallsIt) {
  FakeSelector selector;
  // The fake goes live before the button is added, because the button registers its callback at
  // its start.
  GearSelector::setLive(&selector);
  flatGround();
  CarController& sedan = listCar(kSaloon, {0, 0.05f, 0});
  sedan.gameObject().addComponent<GearButton>();
  seconds(0.1f);
  ASSERT_TRUE(selector.callback) << "registered at its start";
  struct Case {
    int value;
    bool reverse, neutral;
  };
  // 1 neutral, 2 reverse (out of neutral), 7 ignored, 0 first gear, 1 neutral again.
  const Case cases[] = {
      {1, false, true}, {2, true, false}, {7, true, false}, {0, false, false}, {1, false, true}};
  // The cases depend on their order: value 7 expects the reverse gear left by the 2 before it.
  for (const Case& c : cases) {
    selector.select(c.value);
    EXPECT_EQ(sedan.reverseGear, c.reverse) << "selector value " << c.value;
    EXPECT_EQ(sedan.neutralGear, c.neutral) << "selector value " << c.value;
  }
  // The live pointer refers to a local object, so it is cleared before that object goes out of
  // scope.
  GearSelector::setLive(nullptr);
}

TEST_F(VehicleFixture, TheTruckBacksItsTrailerStraightAndTheHitchStaysWithinItsLimits) {
  flatGround();
  const RosterCar rig = listEntry(kTruck, {0, 0.02f, 0});
  auto* truck = rig.car->getComponent<CarController>();
  GameObject* trailer = rig.trailer;
  ASSERT_NE(trailer, nullptr) << "the truck comes with its trailer";
  auto* joint = trailer->getComponent<ConfigurableJoint>();
  seconds(3.0f);
  const Vec3 t0 = trailer->transform().position();
  truck->shiftToReverse();
  truck->throttleInput = 0.4f;
  float widest = 0.0f;
  for (int i = 0; i < 300; ++i) {  // 6 s
    engine.step(PhysicsWorld::kStep);
    // The largest yaw to either side is kept, since a swing past the limit in mid-run could be
    // gone by the end.
    widest = std::max(widest, std::abs(joint->currentAngles().y));
  }
  const Vec3 moved = trailer->transform().position() - t0;
  EXPECT_LT(moved.z, -5.0f) << "the trailer went back with the truck";
  EXPECT_LT(widest, 75.5f) << "the hitch yaw limit holds";
  const float gap = glm::length(truck->transform().position() - trailer->transform().position());
  EXPECT_NEAR(gap, 6.6f, 0.3f) << "still hitched";
}

}  // namespace
}  // namespace bp
