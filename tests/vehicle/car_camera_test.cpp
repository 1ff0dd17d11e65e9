#include "engine/vehicle/car_camera.h"

#include <gtest/gtest.h>

#include "tests/vehicle/vehicle_fixture.h"

namespace bp {
namespace {

using testing::VehicleFixture;

TEST_F(VehicleFixture, TheChaseCameraJumpsBehindANewPlayerCarAndThenEasesAfterIt) {
  GameObject& a = scene().createObject("A");
  GameObject& b = scene().createObject("B");
  b.transform().setPositionAndRotation({20, 0, 0}, quatFromEuler({0, 90, 0}));  // faces +X
  auto* cam = scene().createObject("Camera").addComponent<CarCamera>();
  cam->setPlayerCar(&a);
  seconds(0.1f);
  EXPECT_NEAR(cam->transform().position().z, -cam->distance, 1e-3f);
  EXPECT_NEAR(cam->transform().position().y, cam->height, 1e-3f);

  cam->setPlayerCar(&b);
  seconds(0.02f);
  const Vec3 behindB{20 - cam->distance, cam->height, 0};
  EXPECT_LT(glm::length(cam->transform().position() - behindB), 1e-3f) << "snapped behind B";
  EXPECT_GT(glm::dot(cam->transform().forward(), Vec3(1, 0, 0)), 0.9f) << "looking at B";

  b.transform().setPosition({30, 0, 0});
  seconds(0.1f);
  const float x = cam->transform().position().x;
  EXPECT_GT(x, behindB.x) << "follows";
  EXPECT_LT(x, 30 - cam->distance) << "smoothly, not at once";
}

TEST_F(VehicleFixture, TheCarCameraRigStopsFollowingWhenSwitchedOff) {
  GameObject& car = scene().createObject("Car");
  car.tag = "Player";
  auto* rig = scene().createObject("Car Camera Rig").addComponent<CarCameraRig>();
  car.transform().setPosition({10, 0, 0});
  seconds(1.0f);
  const float followed = rig->transform().position().x;
  EXPECT_GT(followed, 5.0f) << "found the Player-tagged car and moved toward it";
  rig->setAutoFollow(false);
  car.transform().setPosition({50, 0, 0});
  seconds(1.0f);
  EXPECT_EQ(rig->transform().position().x, followed);
}

}  // namespace
}  // namespace bp
