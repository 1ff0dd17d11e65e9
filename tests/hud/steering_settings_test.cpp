// The settings page's choices in level play: the on-screen steering wheel in place of the two
// steering buttons (turned by a finger going round it, springing back when it lifts), and the top
// view of the real "Game_Theme_1" camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "engine/ui/event_system.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/camera/level_camera.h"
#include "game/hud/steering_wheel.h"
#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {

constexpr float kPi = 3.14159265f;

class SteeringSettings : public HudTest {};

TEST_F(SteeringSettings, TheButtonsShowUnlessThePlayerChoseTheWheel) {
  for (const int steering : {-1, 0, 1}) {
    SCOPED_TRACE("steering " + std::to_string(steering));
    ASSERT_TRUE(openLevel({.steering = steering}));
    untilPlaying();
    EXPECT_EQ(shown("Canvas/PlayArea/SteeringWheel"), steering == 1);
    EXPECT_EQ(shown("Canvas/PlayArea/SteerLeft"), steering != 1);
    EXPECT_EQ(shown("Canvas/PlayArea/SteerRight"), steering != 1);
  }
}

// A quarter turn clockwise steers two thirds of full lock to the right and turns the wheel on the
// screen (its knob from the top to the right); lifting the finger straightens the wheel and hands
// steering back to the keyboard.
TEST_F(SteeringSettings, AFingerGoingRoundTheWheelSteersAndTheWheelSpringsBack) {
  ASSERT_TRUE(openLevel({.steering = 1}));
  untilPlaying();
  auto& wheel = *at("Canvas/PlayArea/SteeringWheel").getComponent<SteeringWheel>();
  CarController& car = *gm().currentCarController;
  const Rect r = screenRect("Canvas/PlayArea/SteeringWheel");
  const Vec2 c = r.center();
  const float radius = r.size.x * 0.4f;
  EventSystem& es = scene().system<EventSystem>();
  const int finger = 7;
  es.pointerDown(finger, c + Vec2(0, radius));
  for (int i = 1; i <= 12; ++i) {
    const float a = kPi / 2 - (kPi / 2) * static_cast<float>(i) / 12.0f;  // top to the right
    es.pointerMove(finger, c + radius * Vec2(std::cos(a), std::sin(a)));
    game->frames(1);
  }
  EXPECT_NEAR(wheel.angle(), 90.0f, 1.0f);
  EXPECT_NEAR(wheel.steer(), 90.0f / 135.0f, 0.01f);
  const Vec2 knob = screenRect("Canvas/PlayArea/SteeringWheel/Knob").center() - c;
  EXPECT_GT(knob.x, r.size.x * 0.3f) << "the knob turned to the right";
  EXPECT_NEAR(knob.y, 0.0f, r.size.y * 0.03f);
  game->frames(2);
  EXPECT_NEAR(car.steerInput, 90.0f / 135.0f, 0.01f);
  // Further round than full lock stops at full lock.
  for (int i = 1; i <= 24; ++i) {
    const float a = -(kPi) * static_cast<float>(i) / 24.0f;
    es.pointerMove(finger, c + radius * Vec2(std::cos(a), std::sin(a)));
    game->frames(1);
  }
  EXPECT_FLOAT_EQ(wheel.steer(), 1.0f);
  es.pointerUp(finger, c + Vec2(-radius, 0));
  advance(0.3);
  EXPECT_EQ(wheel.angle(), 0.0f);
  EXPECT_GT(screenRect("Canvas/PlayArea/SteeringWheel/Knob").center().y - c.y, r.size.y * 0.3f)
      << "back at the top";
  EXPECT_FALSE(wheel.isHeld());
  EXPECT_EQ(car.steerInput, 0.0f);
}

TEST_F(SteeringSettings, TheTopViewLooksDownOnTheCarFromHighAbove) {
  for (const int camera : {0, 1}) {
    SCOPED_TRACE("camera " + std::to_string(camera));
    ASSERT_TRUE(openLevel({.scene = "Game_Theme_1", .camera = camera}));
    untilPlaying();
    advance(0.5);
    GameObject* cam = game->find("Car Camera Rig/Orbit/Main Camera");
    ASSERT_NE(cam, nullptr);
    const auto* views = cam->getComponent<LevelCamera>();
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->view(), camera == 1 ? LevelView::Top : LevelView::Chase);
    const Vec3 carPos = gm().currentCarController->transform().position();
    const Vec3 camPos = cam->transform().position();
    const float height = camPos.y - carPos.y;
    if (camera == 1) {
      EXPECT_GT(height, 20.0f);
      EXPECT_LT(cam->transform().forward().y, -0.9f) << "looking down";
    } else {
      EXPECT_LT(height, 12.0f) << "the follow camera stays low behind the car";
    }
  }
}

}  // namespace
}  // namespace bp::test
