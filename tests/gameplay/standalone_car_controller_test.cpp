/*
 * Steps a real engine holding one car and four pedals, and reads back what the controller did to
 * the body, the pedals, the audio source and the label texts. Tests set a velocity or inject
 * touches, call step(), then check the controller's public fields, since input and velocity take
 * effect only through a step. The pitch bands and text formats are static functions, so they are
 * checked without the fixture.
 */
#include "game/gameplay/standalone_car_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace {

using bp::Vec2;
using bp::Vec3;

// A wheel-less car body floating without gravity, a canvas with the four pedals.
class CarControlFixture : public ::testing::Test {
 protected:
  CarControlFixture() : engine(bp::EngineConfig{}) {
    // The echo setting lives outside the engine and outlasts it, so the destructor turns it back
    // on for later tests.
    bp::log::setEcho(false);
    bp::registerCoreTypes(engine.types());
    bp::registerPhysicsTypes(engine.types());
    bp::registerUiTypes(engine.types());
    bp::registerAudioTypes(engine.types());
    registerCarControlTypes(engine.types());
    input = &engine.addSystem(std::make_unique<bp::Input>(engine));
    bp::Scene& s = engine.activeScene();
    bp::GameObject& canvas = s.createObject("Canvas");
    canvas.addComponent<bp::RectTransform>();
    canvas.addComponent<bp::Canvas>();
    // Pedal centres land at x = -500, -200, 100 and 400. Each is 120 wide, leaving gaps of 180, so
    // a touch near one centre cannot hit its neighbour.
    float x = -500;
    for (const char* name : {"GasPedal", "BrakePedal", "LeftPedal", "RightPedal"}) {
      bp::GameObject& p = s.createObject(name, &canvas);
      auto* rt = p.addComponent<bp::RectTransform>();
      rt->anchoredPosition = {x, -250};
      rt->sizeDelta = {120, 120};
      p.addComponent<bp::Image>();
      x += 300;
    }
    car = &s.createObject("Car");
    body = car->addComponent<bp::RigidBody>();
    body->mass = 1000;
    // Without gravity no falling speed adds to the velocity's length, which the cap test compares
    // to within 0.001 mph.
    body->useGravity = false;
    car->addComponent<bp::BoxCollider>()->size = {1.8f, 1, 4};
    control = car->addComponent<StandaloneCarController>();
  }
  ~CarControlFixture() override { bp::log::setEcho(true); }
  void step() { engine.step(bp::PhysicsWorld::kStep); }
  Vec2 centreOf(const char* pedal) {
    return engine.activeScene()
        .findByName(pedal)
        ->getComponent<bp::RectTransform>()
        ->screenRect()
        .center();
  }

  // Holds the scene and the input system; the raw pointers below point into it and are valid only
  // while it lives.
  bp::Engine engine;
  bp::Input* input;
  bp::GameObject* car;
  bp::RigidBody* body;
  StandaloneCarController* control;
};

// From 160 mph, six steps give about 150.6, still above the cap, and the seventh gives about
// 149.1. The remaining five steps must leave that speed alone.
TEST_F(CarControlFixture, Above150MphTheVelocityShrinksByOnePercentPerStepUntilUnderTheCap) {
  const float mph = StandaloneCarController::kMsToMph;
  body->setVelocity({0, 0, 160.0f / mph});
  float expected = 160.0f;
  for (int i = 0; i < 12; ++i) {
    step();
    if (expected > 150.0f) expected *= 0.99f;
    EXPECT_NEAR(glm::length(body->velocity()) * mph, expected, 1e-3f) << "after step " << i + 1;
  }
  EXPECT_LE(glm::length(body->velocity()) * mph, 150.0f);
  EXPECT_GT(glm::length(body->velocity()) * mph, 149.0f) << "only what the cap asks";
}

TEST_F(CarControlFixture, AFingerOnTheGasPedalPressesItOnlyWhileHeldStill) {
  control->mobileInput = true;
  // The pedal pointers are filled in by this first step, so it has to come before any touch.
  step();  // start: the pedals are found
  ASSERT_NE(control->gasPedal, nullptr);
  const Vec2 gas = centreOf("GasPedal");
  input->injectTouch(0, bp::TouchPhase::Began, gas);
  step();
  EXPECT_EQ(control->throttleInput, 0) << "a beginning touch does not press";
  // Each frame shifts the finger by one more unit, so it counts as moving every time while staying
  // well inside the pedal.
  for (int i = 1; i <= 5; ++i) {
    input->injectTouch(0, bp::TouchPhase::Moved, gas + Vec2(static_cast<float>(i), 0));
    step();
    EXPECT_EQ(control->throttleInput, 0) << "a moving finger does not press (frame " << i << ")";
  }
  // No touch event is injected here: the finger stays down at its last place, which is the state
  // that presses.
  step();  // held still
  EXPECT_EQ(control->throttleInput, 1);
  // Four wheel entries are expected even though this car was built without wheel objects.
  EXPECT_EQ(control->wheels.size(), 4u);
  input->injectTouch(0, bp::TouchPhase::Ended, gas);
  step();
  EXPECT_EQ(control->throttleInput, 0) << "lifting the finger releases";
  EXPECT_TRUE(control->gasPedal->enabled()) << "pedals shown with mobile input";
  control->mobileInput = false;
  step();
  EXPECT_FALSE(control->gasPedal->enabled());
}

TEST(StandaloneCarControllerPitch, GearBandsSetPitchAndBandFromTheSpeed) {
  const std::vector<float> bands{20, 40, 60};
  struct Case {
    float speed;
    float pitch;
    int band;
  };
  // The expected pitch is 1.8 plus the distance into the band over 20: 45 mph is 5 into band 1,
  // giving 2.05. A speed equal to a band's start belongs to that band (60 gives band 2), and the
  // last band has no upper end.
  const Case cases[] = {{30, 2.3f, 0}, {45, 2.05f, 1}, {60, 1.8f, 2}, {80, 2.8f, 2}};
  for (const Case& c : cases) {
    float pitch = -1;
    int band = -1;
    StandaloneCarController::pitchForSpeed(bands, c.speed, pitch, band);
    EXPECT_NEAR(pitch, c.pitch, 1e-5f) << c.speed << " mph";
    EXPECT_EQ(band, c.band) << c.speed << " mph";
  }
  // Both values are ones the bands above do not produce, so any write to them would show.
  float pitch = 1.7f;
  int band = 3;
  StandaloneCarController::pitchForSpeed(bands, 12, pitch, band);
  EXPECT_EQ(pitch, 1.7f) << "below the first band nothing changes";
  EXPECT_EQ(band, 3);
}

TEST(StandaloneCarControllerReadout, SpeedRoundsHalfToEvenAndReverseShowsR) {
  EXPECT_EQ(StandaloneCarController::speedText(2.5f), "MPH: 2");
  EXPECT_EQ(StandaloneCarController::speedText(3.5f), "MPH: 4");
  EXPECT_EQ(StandaloneCarController::speedText(41.49f), "MPH: 41");
  EXPECT_EQ(StandaloneCarController::gearText(2, false), "Gear: 2");
  EXPECT_EQ(StandaloneCarController::gearText(2, true), "Gear: R");
}

TEST_F(CarControlFixture, ThePitchReachesTheCarsAudioSourceAndTheReadoutItsTexts) {
  auto* audio = car->addComponent<bp::AudioSource>();
  control->GearRatio = {20, 40, 60};
  // Speed is taken as a length, so driving backwards still reads 30 mph and gets the pitch of band
  // 0, while the direction only turns the gear label to R.
  body->setVelocity({0, 0, -30.0f / StandaloneCarController::kMsToMph});  // 30 mph backwards
  step();
  step();
  EXPECT_NEAR(control->enginePitch, 2.3f, 0.01f);
  EXPECT_NEAR(audio->pitch, control->enginePitch, 1e-6f);
  EXPECT_TRUE(control->reversing);
  EXPECT_EQ(control->gearLabel, "Gear: R");
  EXPECT_EQ(control->speedLabel, "MPH: 30");
}

}  // namespace
