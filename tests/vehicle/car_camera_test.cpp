#include "engine/vehicle/car_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/physics/collider.h"
#include "engine/vehicle/camera_pull_in.h"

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

TEST_F(VehicleFixture, WhileTheCarReversesTheChaseCameraSwingsToLookAlongItsTravel) {
  GameObject& car = scene().createObject("Car");  // faces +Z
  auto* cam = scene().createObject("Camera").addComponent<CarCamera>();
  cam->setPlayerCar(&car);
  seconds(0.1f);
  EXPECT_GT(cam->transform().forward().z, 0.5f) << "behind the car, looking ahead";
  // Backing up at 2 m/s for 4 s: the camera comes round in front, looking back over the car.
  for (int i = 0; i < 200; ++i) {
    car.transform().setPosition(car.transform().position() -
                                Vec3(0, 0, 2.0f * PhysicsWorld::kStep));
    engine.step(PhysicsWorld::kStep);
  }
  EXPECT_TRUE(cam->reversing());
  EXPECT_LT(cam->transform().forward().z, -0.5f) << "looking the way the car travels";
  EXPECT_GT(cam->transform().position().z, car.transform().position().z) << "ahead of the car";
  // Standing still keeps the view; driving forward again brings it back behind the car.
  seconds(1.0f);
  EXPECT_TRUE(cam->reversing());
  for (int i = 0; i < 200; ++i) {
    car.transform().setPosition(car.transform().position() +
                                Vec3(0, 0, 2.0f * PhysicsWorld::kStep));
    engine.step(PhysicsWorld::kStep);
  }
  EXPECT_FALSE(cam->reversing());
  EXPECT_GT(cam->transform().forward().z, 0.5f);
}

// The place the player must reach is kept in the frame while it is near: the camera turns from
// the car's heading as little as it must to hold it within focusAngle of the view's middle.
struct FocusCase {
  const char* name;
  bool hasFocus;
  Vec3 focus;  // the car stands at the origin facing +Z
  bool turns;  // the view turns away from the heading (else it stays behind the car)
};

void PrintTo(const FocusCase& c, std::ostream* os) {
  *os << c.name;
}

class CameraFocusCases : public VehicleFixture, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(CameraFocusCases, TheCameraKeepsANearFocusInTheFrame) {
  const FocusCase& c = GetParam();
  GameObject& car = scene().createObject("Car");
  GameObject& focus = scene().createObject("Bay");
  focus.transform().setPosition(c.focus);
  auto* cam = scene().createObject("Camera").addComponent<CarCamera>();
  if (c.hasFocus) cam->focus = &focus.transform();
  cam->setPlayerCar(&car);
  seconds(4.0f);
  Vec3 view = cam->transform().forward();
  view.y = 0;
  view = glm::normalize(view);
  Vec3 toFocus = c.focus - cam->transform().position();
  toFocus.y = 0;
  const float off = glm::degrees(std::acos(glm::dot(view, glm::normalize(toFocus))));
  if (c.turns) {
    EXPECT_LE(off, cam->focusAngle + 1.0f) << c.name;
    EXPECT_GT(off, cam->focusAngle - 3.0f) << c.name << ": turned no further than needed";
  } else {
    EXPECT_GT(view.z, 0.999f) << c.name << ": the view stays behind the car";
  }
  EXPECT_GT(glm::dot(cam->transform().forward(),
                     glm::normalize(car.transform().position() - cam->transform().position())),
            0.95f)
      << c.name << ": the car stays in the middle of the view";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFocusCases,
    ::testing::Values(
        FocusCase{"no focus", false, {10, 0, 0}, false},
        FocusCase{"ahead, inside the cone", true, {2, 0, 15}, false},
        FocusCase{"beside the car", true, {8, 0, 0}, true},
        FocusCase{"behind on the left, as a bay a car has driven past", true, {-6, 0, -8}, true},
        FocusCase{"beside but out of range", true, {30, 0, 0}, false}),
    [](const auto& info) { return std::to_string(info.index); });

// A pivot over the car with the camera 10 m behind it, as the level's orbit rig holds it.
struct PullInCase {
  const char* name;
  float wallZ;        // the wall's centre along -Z from the pivot; 0: no wall
  bool wallIsTheCar;  // the blocking box belongs to the followed car's body
  float wantMax;      // the camera's distance from the pivot is at most this
  float wantMin;      // and at least this
};

class CameraPullInCases : public VehicleFixture,
                          public ::testing::WithParamInterface<PullInCase> {};

TEST_P(CameraPullInCases, TheCameraStaysShortOfWhatIsBetweenItAndTheCar) {
  const PullInCase& c = GetParam();
  GameObject& car = scene().createObject("Car");
  car.addComponent<RigidBody>()->setKinematic(true);
  GameObject& pivot = scene().createObject("Pivot");
  pivot.transform().setPosition({0, 2, 0});
  GameObject& camObj = scene().createObject("Camera");
  camObj.setParent(&pivot, false);
  camObj.transform().setLocalPosition({0, 0, -10});
  auto* pull = camObj.addComponent<CameraPullIn>();
  pull->setCar(&car);
  if (c.wallZ != 0.0f) {
    GameObject& wall = scene().createObject("Wall");
    if (c.wallIsTheCar) wall.setParent(&car, false);
    wall.transform().setPosition({0, 2, -c.wallZ});
    wall.addComponent<BoxCollider>()->size = {6, 6, 0.4f};
  }
  seconds(0.1f);
  const float d = glm::length(camObj.transform().localPosition());
  EXPECT_LE(d, c.wantMax) << c.name;
  EXPECT_GE(d, c.wantMin) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Walls, CameraPullInCases,
    ::testing::Values(PullInCase{"clear view", 0, false, 10.0f, 10.0f},
                      PullInCase{"a wall 6 m behind", 6.0f, false, 5.8f - 0.3f, 4.5f},
                      PullInCase{"a wall right behind the car", 1.0f, false, 1.5f, 1.5f},
                      PullInCase{"the car's own body", 6.0f, true, 10.0f, 10.0f}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ' || ch == '\'') ch = '_';
      return n;
    });

TEST_F(VehicleFixture, ThePulledInCameraEasesBackOutOnceTheWayIsClear) {
  GameObject& pivot = scene().createObject("Pivot");
  pivot.transform().setPosition({0, 2, 0});
  GameObject& camObj = scene().createObject("Camera");
  camObj.setParent(&pivot, false);
  camObj.transform().setLocalPosition({0, 0, -10});
  auto* pull = camObj.addComponent<CameraPullIn>();
  GameObject& wall = scene().createObject("Wall");
  wall.transform().setPosition({0, 2, -5});
  wall.addComponent<BoxCollider>()->size = {6, 6, 0.4f};
  seconds(0.1f);
  EXPECT_LT(pull->currentDistance(), 5.0f);
  wall.setActive(false);
  seconds(0.1f);
  const float soon = pull->currentDistance();
  EXPECT_LT(soon, 7.0f) << "eases out, no jump";
  seconds(3.0f);
  EXPECT_NEAR(pull->currentDistance(), 10.0f, 0.05f);
  EXPECT_NEAR(glm::length(camObj.transform().localPosition()), 10.0f, 0.05f);
  // A rig that moves the camera out further is followed.
  camObj.transform().setLocalPosition({0, 0, -12});
  seconds(0.1f);
  EXPECT_NEAR(pull->wantedDistance(), 12.0f, 1e-3f);
}

}  // namespace
}  // namespace bp
