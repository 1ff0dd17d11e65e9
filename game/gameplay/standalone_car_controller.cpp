/*
 * Drives the car by writing motor torque, steering angle and brake torque to its wheel colliders,
 * from touches or from axes. fixedUpdate works out speed, direction, pitch and gear, and update
 * turns those fields into text, so the readout shows the latest physics step. start has to find
 * the body first: without one, fixedUpdate returns at once and the readout shows unchanged values.
 */
#include "game/gameplay/standalone_car_controller.h"

#include <cfenv>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/rect_transform.h"

namespace {

// A missing object or Image gives a warning and null, which hit and fixedUpdate accept, so a scene
// can go without pedals.
bp::Image* findPedal(bp::Scene& scene, const char* name) {
  bp::GameObject* o = scene.findByName(name);
  if (!o) {
    bp::log::warn("StandaloneCarController: no pedal object named \"{}\" in the scene", name);
    return nullptr;
  }
  auto* img = o->getComponent<bp::Image>();
  if (!img) bp::log::warn("StandaloneCarController: \"{}\" has no Image", name);
  return img;
}

bool hit(const bp::Image* pedal, const bp::Vec2& p) {
  if (!pedal) return false;
  const auto* rt = pedal->gameObject().getComponent<bp::RectTransform>();
  return rt && rt->screenContains(p);
}

}  // namespace

std::string StandaloneCarController::speedText(float mph) {
  // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
  const int saved = std::fegetround();
  // lrint follows the current rounding mode, so the mode is set here and put back afterwards for
  // other code. 12.5 gives 12 and 13.5 gives 14.
  std::fesetround(FE_TONEAREST);
  const long rounded = std::lrint(mph);
  std::fesetround(saved);
  return "MPH: " + std::to_string(rounded);
}

std::string StandaloneCarController::gearText(int g, bool rev) {
  return rev ? std::string("Gear: R") : "Gear: " + std::to_string(g);
}

void StandaloneCarController::pitchForSpeed(const std::vector<float>& bands, float speed,
                                            float& pitch, int& band) {
  // Each entry at or below the speed overwrites pitch and band, so the last one reached wins. With
  // bands {20, 50, 90} and speed 60 that is entry 1: (60 - 20) / 30 + 0.8 = 2.13, band 1. The walk
  // ends at 90, which is why the list must ascend.
  for (size_t i = 0; i < bands.size(); ++i) {
    if (bands[i] > speed) break;
    const float lower = i == 0 ? 0.0f : bands[i - 1];
    const float span = bands[i] - lower;
    // Two equal neighbours, or a first entry of 0, leave no span; the pitch is then 0.8 instead of
    // a division by zero.
    pitch = (span != 0.0f ? (speed - lower) / span : 0.0f) + 0.8f;
    band = static_cast<int>(i);
  }
}

void StandaloneCarController::start() {
  gasPedal = findPedal(scene(), "GasPedal");
  brakePedal = findPedal(scene(), "BrakePedal");
  leftPedal = findPedal(scene(), "LeftPedal");
  rightPedal = findPedal(scene(), "RightPedal");
  body_ = gameObject().getComponent<bp::RigidBody>();
  if (!body_) {
    bp::log::error("{}: StandaloneCarController needs a Rigidbody on the same object",
                   gameObject().path());
    return;
  }
  body_->setCenterOfMass(centerOfGravity);
  audio_ = gameObject().getComponentInChildren<bp::AudioSource>();
}

void StandaloneCarController::fixedUpdate() {
  if (!body_) return;
  // 1. Tyre models follow their wheels.
  for (size_t i = 0; i < wheels.size() && i < tires.size(); ++i) {
    if (!wheels[i] || !tires[i]) continue;
    bp::Vec3 p;
    bp::Quat q;
    wheels[i]->worldPose(p, q);
    tires[i]->transform().setPositionAndRotation(p, q);
  }

  // 2. Speed and the caps.
  const bp::Vec3 vel = body_->velocity();
  currentSpeed = glm::length(vel) * kMsToMph;
  const float v = transform().inverseTransformDirection(vel).z;
  // Scaling the whole vector keeps its direction: 160 mph becomes 158.4, so the excess fades over
  // several steps. The first test uses total speed, the second only the backward part along the
  // car's own z axis.
  if (currentSpeed > maxSpeed || v * kMsToMph < -maxReverseSpeed) body_->setVelocity(vel * 0.99f);
  // The 0.1 m/s margin keeps "R" from showing when a standing car drifts back slightly.
  reversing = v < -0.1f;

  // 3. Pedals are shown on touch devices only.
  for (bp::Image* pedal : {gasPedal, brakePedal, leftPedal, rightPedal})
    if (pedal) pedal->setEnabled(mobileInput);

  // 4-5. Driving.
  if (mobileInput)
    driveByTouch();
  else
    driveByAxes();

  // 6. Engine pitch by gear band.
  pitchForSpeed(GearRatio, currentSpeed, enginePitch, gear);
  if (audio_) audio_->setPitch(enginePitch);
}

void StandaloneCarController::driveByTouch() {
  bp::Input* input = engine().service<bp::Input>();
  if (!input) return;
  for (const bp::Touch& t : input->touches()) {
    const bool stationary = t.phase != bp::TouchPhase::Began && t.phase != bp::TouchPhase::Moved &&
                            t.phase != bp::TouchPhase::Ended;
    const bool ended = t.phase == bp::TouchPhase::Ended;
    if (hit(gasPedal, t.position)) {
      if (stationary) throttleInput = 1;
      if (ended) throttleInput = 0;
    }
    if (hit(brakePedal, t.position)) {
      if (stationary) throttleInput = -1;
      if (ended) throttleInput = 0;
    }
    if (hit(leftPedal, t.position)) {
      if (stationary) steerInput = -1;
      if (ended) steerInput = 0;
    }
    if (hit(rightPedal, t.position)) {
      if (stationary) steerInput = 1;
      if (ended) steerInput = 0;
    }
    // The wheels are written once per touch. A release reaches them because the ended touch is
    // itself in the list; in a step without touches they keep their last values.
    for (size_t i = 0; i < wheels.size(); ++i) {
      if (!wheels[i]) continue;
      if (i < 2) wheels[i]->steerAngle = maxSteer * static_cast<float>(steerInput);
      if (i < 4) wheels[i]->motorTorque = maxTorque * static_cast<float>(throttleInput);
    }
  }
}

void StandaloneCarController::driveByAxes() {
  bp::Input* input = engine().service<bp::Input>();
  const float vertical = input ? input->getAxis("Vertical") : 0.0f;
  const float horizontal = input ? input->getAxis("Horizontal") : 0.0f;
  const bool handbrake = input && input->getButton("Jump");
  for (size_t i = 0; i < wheels.size() && i < 4; ++i) {
    if (!wheels[i]) continue;
    wheels[i]->motorTorque = maxTorque * vertical;
    if (i < 2) wheels[i]->steerAngle = maxSteer * horizontal;
    // Written every step, so letting go of the button also releases the brakes.
    wheels[i]->brakeTorque = handbrake ? handBrakeTorque : 0.0f;
  }
}

void StandaloneCarController::update() {
  speedLabel = speedText(currentSpeed);
  gearLabel = gearText(gear, reversing);
  if (speedReadout) speedReadout->text = speedLabel;
  if (gearReadout) gearReadout->text = gearLabel;
}

void registerCarControlTypes(bp::TypeRegistry& types) {
  types.add<StandaloneCarController>("CarControlCS");
}
