// A first look at tweens: start one on an object, let the engine run, read the result.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include "tests/tween/tween_fixture.h"

namespace bp::test {
namespace {

TEST_F(TweenTest, AMoveTweenCarriesTheObjectToItsTargetOverItsDuration) {
  GameObject& car = make("Car");

  // Drive the car 10 m forward in one second with a steady speed.
  TweenHandle h = tween::moveTo(car, {0, 0, 10}, {.duration = 1.0f, .ease = Ease::Linear});
  EXPECT_TRUE(h.running());

  run(0.5);  // the tween system advances it once per frame, after the components' updates
  EXPECT_NEAR(car.transform().position().z, 5.0f, 1e-3f);

  run(0.5);
  EXPECT_NEAR(car.transform().position().z, 10.0f, 1e-5f);
  EXPECT_FALSE(h.running()) << "a finished tween lets go of its object";
  EXPECT_EQ(tween::countRunning(car), 0);
}

TEST_F(TweenTest, WithoutANamedEaseATweenEasesOutExponentially) {
  GameObject& badge = make("Badge");
  badge.transform().setLocalScale(Vec3(0.0f));
  EXPECT_EQ(TweenDef{}.ease, Ease::OutExpo);

  tween::scaleTo(badge, {1, 1, 1}, {.duration = 1.0f});
  run(0.1);  // 1 - 2^(-10 * 0.1) = 0.5: half the way after a tenth of the time
  EXPECT_NEAR(badge.transform().localScale().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, ADelayedTweenWaitsThenStartsFromWhereTheObjectIsThen) {
  GameObject& box = make("Box");
  box.transform().setLocalScale(Vec3(1.0f));
  // Grow to 2 at once, and from 0.5 s shrink to 1 from wherever the first tween got to.
  tween::scaleTo(box, {2, 2, 2}, {.duration = 1.0f, .ease = Ease::Linear});
  tween::scaleTo(box, {1, 1, 1}, {.duration = 0.5f, .delay = 0.5f, .ease = Ease::Linear});

  run(0.25);
  EXPECT_NEAR(box.transform().localScale().x, 1.25f, 1e-3f) << "only the first one runs";
  run(0.25);
  // Both drive the scale now; the later one wins each frame and ends the motion at 1.
  run(0.5);
  EXPECT_NEAR(box.transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(tween::countRunning(box), 0);
}

TEST_F(TweenTest, MoveOnOneAxisLeavesTheOtherCoordinatesToTheGame) {
  GameObject& camera = make("Camera");
  camera.transform().setPosition({1, 2, 3});
  tween::moveTo(camera, {8, 0, 0}, {.duration = 0.5f, .axes = Axes::X});
  run(0.25);
  camera.transform().setPosition({camera.transform().position().x, 5, 6});  // game moves y, z
  run(0.25);
  EXPECT_NEAR(camera.transform().position().x, 8.0f, 1e-5f);
  EXPECT_EQ(camera.transform().position().y, 5.0f);
  EXPECT_EQ(camera.transform().position().z, 6.0f);
}

TEST_F(TweenTest, FromTweensJumpToTheirStartAtOnceAndReturnToThePlaceTheObjectHad) {
  GameObject& popUp = make("PopUp");
  popUp.transform().setLocalPosition({3, 0, 0});
  tween::moveLocalFrom(popUp, {0, 1000, 0},
                       {.duration = 0.4f, .delay = 0.2f, .ease = Ease::Spring, .axes = Axes::Y});
  EXPECT_EQ(popUp.transform().localPosition(), Vec3(3, 1000, 0)) << "x is not driven";
  run(0.1);
  EXPECT_EQ(popUp.transform().localPosition().y, 1000.0f) << "it waits at the start";
  run(0.5);
  EXPECT_NEAR(popUp.transform().localPosition().y, 0.0f, 1e-3f);

  GameObject& close = make("CloseBtn");
  tween::scaleFrom(close, {0, 0, 1}, {.duration = 0.5f, .delay = 2.5f, .axes = Axes::XY});
  EXPECT_EQ(close.transform().localScale(), Vec3(0, 0, 1));
  run(3.0);
  EXPECT_EQ(close.transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, RotationsTurnTheShortWayOrByAnAngleAboutAnAxis) {
  GameObject& sign = make("Sign");
  sign.transform().setEulerAngles({0, 350, 0});
  tween::rotateTo(sign, {0, 10, 0}, {.duration = 1.0f, .ease = Ease::Linear});
  run(0.5);
  EXPECT_NEAR(deltaAngle(sign.transform().eulerAngles().y, 0.0f), 0.0f, 0.05f)
      << "350 to 10 passes through 0, not through 180";
  run(0.5);
  EXPECT_NEAR(deltaAngle(sign.transform().eulerAngles().y, 10.0f), 0.0f, 0.05f);

  // A local swing about z on top of a parent's turn.
  GameObject& crane = make("Crane");
  crane.transform().setEulerAngles({0, 90, 0});
  GameObject& arm = scene().createObject("Arm", &crane);
  tween::rotateAroundLocal(arm, {0, 0, 1}, 30.0f, {.duration = 1.0f, .ease = Ease::Linear});
  run(0.5);
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 15.0f, 0.05f);
  EXPECT_NEAR(deltaAngle(arm.transform().eulerAngles().y, 90.0f), 0.0f, 0.05f);

  // A full turn about world up, endlessly: back to the start after each second.
  GameObject& car = make("ShowCar");
  tween::rotateAround(car, {0, 1, 0}, 360.0f,
                      {.duration = 1.0f, .ease = Ease::Linear, .loop = LoopType::Loop});
  run(0.25);
  EXPECT_NEAR(car.transform().eulerAngles().y, 90.0f, 0.1f);
  run(1.0);
  EXPECT_NEAR(car.transform().eulerAngles().y, 90.0f, 0.1f);
  EXPECT_TRUE(tween::isTweening(car));
}

TEST_F(TweenTest, AFadeChangesOnlyTheAlphaOfTheGraphic) {
  GameObject& backdrop = make("Backdrop");
  auto* g = backdrop.addComponent<TestGraphic>();
  g->color = Color{0.2f, 0.4f, 0.6f, 0.0f};
  tween::fadeTo(*g, 0.75f, {.duration = 0.35f, .delay = 0.12f, .ease = Ease::Linear});
  run(0.5);
  EXPECT_NEAR(g->color.a, 0.75f, 1e-5f);
  EXPECT_EQ(g->color.r, 0.2f);
  EXPECT_EQ(g->color.g, 0.4f);
  EXPECT_EQ(g->color.b, 0.6f);

  tween::colorTo(*g, Color{1, 0, 0, 1}, {.duration = 1.0f, .ease = Ease::Linear});
  run(0.5);
  EXPECT_NEAR(g->color.r, 0.6f, 1e-3f);
  EXPECT_NEAR(g->color.a, 0.875f, 1e-3f);
}

TEST_F(TweenTest, HandlesStopTheirTweenAndStayInertAfterTheSceneIsGone) {
  GameObject& box = make("Box");
  TweenHandle h = tween::moveTo(box, {0, 10, 0}, {.duration = 1.0f, .ease = Ease::Linear});
  run(0.5);
  h.stop();
  EXPECT_FALSE(h.running());
  float y = box.transform().position().y;
  run(0.5);
  EXPECT_EQ(box.transform().position().y, y) << "a stopped tween leaves the value where it was";

  TweenHandle other = tween::moveTo(box, {0, 0, 0});
  ASSERT_TRUE(engine.loadScene("TweenStage"));  // the old scene and its tweens go
  engine.step();
  EXPECT_FALSE(other.running());
  other.stop();  // harmless
}

}  // namespace
}  // namespace bp::test
