// The reset button: back to the last reset point the car drove through, every third reset
// handed to the video button. CrashFixture has a reset point 5 m down the road; TruckFixture's
// truck tows a trailer.
#include "game/gameplay/reset_car_pos.h"

#include "engine/physics/configurable_joint.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

// Fixture for the reset button. It opens a level in play and gives short access to the free
// button, the video button and the car's body; the tests move the car through a reset point with
// placeCar() or by driving, then press.
class ResetTest : public LevelTest {
 protected:
  void begin(const char* scene = "CrashFixture", int car = 1) {
    ASSERT_TRUE(openLevel({.scene = scene, .car = car}));
    untilPlaying();
  }
  bool freeButton() { return object("Hud/PlayArea/ResetButton").activeSelf(); }
  bool videoButton() { return object("Hud/PlayArea/VideoResetButton").activeSelf(); }
  RigidBody& body() { return *car().getComponent<RigidBody>(); }
};

TEST_F(ResetTest, NothingHappensBeforeTheFirstResetPoint) {
  begin();
  // The car stands short of the reset point at 5 m, so none is recorded yet. The press still
  // reaches the button, but it neither moves the car nor counts.
  placeCar({2, 0.2f, 1});
  EXPECT_TRUE(press("ResetButton"));
  advance(0.3);
  EXPECT_NEAR(carPosition().x, 2.0f, 0.05f);
  EXPECT_EQ(sv().resetCounter, 0);
}

TEST_F(ResetTest, TheCarStopsDeadAtTheLastResetPoint) {
  begin();
  placeCar({0, 0.2f, 5});  // through the reset point
  ASSERT_EQ(gm().Savepoint, &object("Levels/Level1/ResetPoint").transform());
  placeCar({3, 0.2f, 9});
  gm().isTimeStart = false;  // as after a pause
  // The accelerator stays held through the reset, so the zero speed checked below shows that the
  // hold wins over the driver's input.
  game->input().injectKey(Key::Up, true);
  advance(1.0);
  ASSERT_GT(glm::length(body().velocity()), 1.0f);

  EXPECT_TRUE(press("ResetButton"));
  EXPECT_TRUE(gm().isTimeStart);
  // The body is made kinematic at the press and stays so for 0.2 s, which keeps forces from moving
  // it off the point.
  EXPECT_TRUE(body().isKinematic);
  game->frames(2);
  EXPECT_NEAR(glm::length(carPosition() - Vec3(0, 0.2f, 5)), 0.0f, 0.01f) << "at the point";
  EXPECT_EQ(glm::length(body().velocity()), 0.0f);
  advance(0.2);
  EXPECT_FALSE(body().isKinematic) << "free again after 0.2 s";
  EXPECT_TRUE(game->logged("RESETCOUNTER======1"));
}

TEST_F(ResetTest, EveryThirdResetIsHandedToTheVideoButton) {
  begin();
  placeCar({0, 0.2f, 5});
  // The first two resets are free and count 1 and 2; the third press sets the count back to 0 and
  // swaps the buttons. The 0.3 s wait outlasts the hold after a reset.
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(press("ResetButton"));
    advance(0.3);
    EXPECT_EQ(sv().resetCounter, i);
    EXPECT_TRUE(freeButton());
    EXPECT_FALSE(videoButton());
  }
  ASSERT_TRUE(press("ResetButton"));
  EXPECT_EQ(sv().resetCounter, 0);
  EXPECT_FALSE(freeButton());
  EXPECT_TRUE(videoButton());

  // Takes the car off the point, so that a reset would be visible: x stays at 3 after the video
  // closed early and goes to 0 after the one watched to its end.
  placeCar({3, 0.2f, 9});
  ASSERT_TRUE(press("VideoResetButton"));
  EXPECT_TRUE(game->logged("---- MenuWatchVideo Click"));
  ads->closeVideo(false);  // closed early: nothing changes
  advance(0.3);
  EXPECT_NEAR(carPosition().x, 3.0f, 0.05f);
  EXPECT_TRUE(videoButton());

  engine().time().timeScale = 0.0f;  // the scheduler pauses the game while the video plays
  ASSERT_TRUE(press("VideoResetButton"));
  ads->closeVideo(true);
  EXPECT_EQ(engine().time().timeScale, 1.0f);
  advance(0.3);
  EXPECT_NEAR(carPosition().z, 5.0f, 0.05f);
  EXPECT_NEAR(carPosition().x, 0.0f, 0.05f);
  EXPECT_TRUE(freeButton());
  EXPECT_FALSE(videoButton());
  EXPECT_EQ(sv().resetCounter, 1) << "the video reset counts as the first of three";
}

TEST_F(ResetTest, TheResetCountCarriesIntoTheNextAttempt) {
  begin();
  placeCar({0, 0.2f, 5});
  // Two presses without a wait both count, so the count does not depend on the car being free
  // again.
  press("ResetButton");
  press("ResetButton");
  ASSERT_EQ(sv().resetCounter, 2);
  // The count lives in the static variables and outlasts the scene. With 2 carried over, the first
  // press of the new attempt is the third and brings up the video button.
  ASSERT_TRUE(engine().loadScene("CrashFixture"));  // retry
  untilPlaying();
  EXPECT_TRUE(freeButton()) << "every attempt starts with the free button";
  placeCar({0, 0.2f, 5});
  press("ResetButton");
  EXPECT_TRUE(videoButton());
}

TEST_F(ResetTest, ATrucksTrailerIsLockedBehindItThenLimitedAgain) {
  begin("TruckFixture", 0);
  ConfigurableJoint& joint = *object("Trailer").getComponent<ConfigurableJoint>();
  RigidBody& trailer = *object("Trailer").getComponent<RigidBody>();
  EXPECT_TRUE(object("Trailer").activeSelf()) << "placed and activated with its truck";
  EXPECT_NEAR(object("Trailer").transform().position().z, -6.6f, 0.3f);
  EXPECT_EQ(gm().currentTrailerJoint, &joint);
  EXPECT_EQ(gm().currentTrailerBody, &trailer);

  // The truck is driven here, not placed, so the trailer follows it past the reset point. It is
  // stopped before the press so that the gap measured later comes from the reset.
  ASSERT_TRUE(driveUntil([&] { return carPosition().z > 12.0f; }, 10.0));
  stopCar();
  ASSERT_EQ(gm().Savepoint, &object("Levels/Level1/ResetPoint").transform());
  ASSERT_TRUE(press("ResetButton"));
  // The lock and the lost gravity are checked before a frame has run, so the press itself must set
  // them. Both are undone when the 0.2 s hold ends.
  EXPECT_EQ(joint.angularXMotion, JointMotion::Locked);
  EXPECT_EQ(joint.angularYMotion, JointMotion::Locked);
  EXPECT_FALSE(trailer.useGravity);
  advance(0.25);
  EXPECT_EQ(joint.angularXMotion, JointMotion::Limited);
  EXPECT_EQ(joint.angularYMotion, JointMotion::Limited);
  EXPECT_TRUE(trailer.useGravity);
  // Gives the trailer time to settle once it is free, so its distance and its low speed are those
  // of rest.
  advance(3.0);
  const float gap = glm::length(object("Trailer").transform().position() - carPosition());
  EXPECT_NEAR(gap, 6.6f, 0.3f) << "the trailer came back with the truck";
  EXPECT_LT(object("Trailer").transform().position().z, carPosition().z) << "behind it";
  EXPECT_LT(glm::length(trailer.velocity()), 0.2f);
}

}  // namespace
}  // namespace bp::test
