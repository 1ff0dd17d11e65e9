// Level 15, the helicopter pad: the helicopter is the level's show, so it must play where the
// player looks. Its committed drive is replayed headless and the follow camera's view checked
// frame by frame: the helicopter stands on its pad with the rotor turning while the car drives
// up, and lifts off while the camera still has it in the picture, before the car is parked.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "tests/levels/level_run.h"

namespace bp::levels {
namespace {

constexpr Vec2 kScreen{1280.0f, 720.0f};
const char* const kHelicopter = "Levels/Level15/Props/Helicopter1";

TEST(HelicopterPad, TheHelicopterLiftsOffInViewOfTheCarDrivingUpToThePad) {
  LevelRun run({.level = 15, .script = BAYPARK_ASSET_DIR "/scripts/levels/15.txt"});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  GameObject* heli = run.game().find(kHelicopter);
  ASSERT_NE(heli, nullptr);
  GameObject* rotor = heli->find("Rotor");
  ASSERT_NE(rotor, nullptr);
  ASSERT_TRUE(run.game().advanceUntil(
      [&] { return run.sv().enum_GameState == e_GameState::Gameplay; }, 6.0));
  const float ground = heli->transform().position().y;
  const Quat rotorAtStart = rotor->transform().rotation();

  // Airborne: a metre or more above the pad. Seen: the cabin projected inside the screen.
  double liftedAt = -1, seenAirborneAt = -1;
  float carToPadAtLift = 0;
  while (!run.completed() && !run.failed() && run.now() < 60) {
    run.game().frames(1);
    const Vec3 h = heli->transform().position();
    const bool airborne = h.y > ground + 1.0f;
    if (airborne && liftedAt < 0) {
      liftedAt = run.now();
      carToPadAtLift = glm::length(run.car()->transform().position() - h);
    }
    const Camera* cam = mainCamera(run.engine().activeScene());
    ASSERT_NE(cam, nullptr);
    const Vec3 s = cam->worldToScreenPoint(heli->find("Cabin")->transform().position(), kScreen);
    const bool onScreen = s.z > 0 && s.x > 0 && s.x < kScreen.x && s.y > 0 && s.y < kScreen.y;
    if (airborne && onScreen && seenAirborneAt < 0) seenAirborneAt = run.now();
  }
  ASSERT_TRUE(run.completed()) << "the committed drive parks the car";
  EXPECT_NE(rotor->transform().rotation(), rotorAtStart) << "the rotor turns on the pad";
  ASSERT_GT(liftedAt, 0) << "the helicopter never left its pad";
  EXPECT_LT(carToPadAtLift, 30.0f) << "lifted off at " << liftedAt << " s with the car "
                                   << carToPadAtLift << " m away: too far for the player to see it";
  EXPECT_GT(seenAirborneAt, 0) << "the helicopter was never airborne inside the picture";
}

}  // namespace
}  // namespace bp::levels
