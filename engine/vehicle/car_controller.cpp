/*
 * Turns the driver's inputs into wheel torques, brake torques and steering angles once per physics
 * step. fixedUpdate runs the phases in order: inputs are read, speed and engine rpm measured, the
 * throttle ramped, then drive, brakes and steering computed, written to the wheels and copied to
 * the tyre models. The phases share state through members such as speedKmh, engineRpm and
 * appliedThrottle, so a later phase relies on what an earlier one stored. Collisions arrive
 * separately and change only the damage and bump records. Without a body the step does nothing.
 */
#include "engine/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace bp {

namespace {
constexpr float kMsToKmh = 3.6f;
// Below the speed cap the drive torque falls to nothing over this much speed (km/h), so the car
// settles at the cap instead of surging and cutting out.
constexpr float kCapFadeKmh = 2.0f;
}  // namespace

void CarController::awake() {
  body_ = gameObject().getComponent<RigidBody>();
  if (!body_)
    log::error("{}: CarController needs a Rigidbody on the same object", gameObject().path());
  if (!wheelFL || !wheelFR || !wheelRL || !wheelRR)
    log::warn("{}: CarController has fewer than four wheels set (wheelFL/FR/RL/RR)",
              gameObject().path());
  // shiftGears clamps currentGear to the last index of this list and then reads it, so the list
  // must hold at least one ratio.
  if (gearRatios.empty()) {
    log::warn("{}: CarController.gearRatios is empty; using one gear of 1.0", gameObject().path());
    gearRatios = {1.0f};
  }
}

std::vector<WheelCollider*> CarController::wheels() const {
  std::vector<WheelCollider*> out;
  for (WheelCollider* w : {wheelFL, wheelFR, wheelRL, wheelRR})
    if (w) out.push_back(w);
  return out;
}

// Counts motion in every direction, sideways sliding included, unlike the signed speedKmh, which
// is only the part along the car's forward.
float CarController::speed() const {
  return body_ ? glm::length(body_->velocity()) : 0.0f;
}

void CarController::shiftToFirstGear() {
  currentGear = 0;
  reverseGear = false;
  neutralGear = false;
}

void CarController::shiftToReverse() {
  reverseGear = true;
  neutralGear = false;
}

// Leaves reverseGear and currentGear as they were, so speedCapKmh still answers for reverse after
// a shift from reverse to neutral.
void CarController::shiftToNeutral() {
  neutralGear = true;
}

// Interpolates linearly between neighbouring points and holds the end values outside them. With
// the default curve, 2000 rpm lies halfway between (1000, 180) and (3000, 240) and gives 210 N·m.
float CarController::engineTorqueAt(float rpm) const {
  if (torqueCurve.empty()) return 0.0f;
  if (rpm <= torqueCurve.front().x) return torqueCurve.front().y;
  for (size_t i = 1; i < torqueCurve.size(); ++i) {
    const Vec2 a = torqueCurve[i - 1], b = torqueCurve[i];
    if (rpm <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
  }
  return torqueCurve.back().y;
}

float CarController::speedCapKmh() const {
  const float top = reverseGear ? reverseTopSpeedKmh : topSpeedKmh;
  const float parking = reverseGear ? parkingReverseSpeedKmh : parkingSpeedKmh;
  return parking > 0.0f ? std::min(top, parking) : top;
}

// Blends linearly between the two locks: by default 60 km/h is half of 120, so the lock is 35 + (8
// - 35) * 0.5 = 21.5 degrees. A limit speed of zero or less keeps the full lock.
float CarController::steerLockAt(float kmh) const {
  const float t =
      highSpeedSteerAtKmh > 0 ? std::clamp(std::abs(kmh) / highSpeedSteerAtKmh, 0.0f, 1.0f) : 0.0f;
  return maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
}

float CarController::rampKeySteer(float target, float dt) {
  // A NaN stored in keySteer_ would carry into every later step, so a non-finite target counts as
  // straight.
  target = std::isfinite(target) ? std::clamp(target, -1.0f, 1.0f) : 0.0f;
  // Outward means further from straight on the same side, or away from exactly straight; all else
  // uses the release time.
  const bool outward = keySteer_ * target >= 0.0f && std::abs(target) > std::abs(keySteer_);
  const float seconds = outward ? keySteerRampSeconds : keySteerReleaseSeconds;
  // Coming back through straight: stop there this step; the other side ramps in after.
  const float goal = !outward && keySteer_ * target < 0.0f ? 0.0f : target;
  keySteer_ = seconds > 0.0f ? moveTowards(keySteer_, goal, dt / seconds) : goal;
  return keySteer_;
}

// Two separate thresholds apply. With the defaults, a 5 m/s hit is 18 km/h: it counts as a bump
// and adds (18 - 10.8) * 5 / 3.6 = 10 damage, while a 5 km/h touch only counts as a bump.
void CarController::onCollisionEnter(const Collision& c) {
  const float impactKmh = c.impactSpeed * kMsToKmh;
  if (impactKmh > kBumpKmh) {
    ++bumps_;
    lastBump_ = impactKmh;
  }
  if (impactKmh <= damageSpeedKmh) return;
  lastImpact_ = impactKmh;
  damage = std::min(maxDamage, damage + (impactKmh - damageSpeedKmh) * damagePerKmh);
}

void CarController::fixedUpdate() {
  if (!body_) return;
  const float dt = time().fixedDeltaTime;
  if (repairNow) damage = 0.0f;
  const Pedals in = readPedals(dt);
  const Vec3 vel = body_->velocity();
  const float vf = glm::dot(vel, transform().forward());
  speedKmh = vf * kMsToKmh;
  const std::vector<WheelCollider*> driven = drivenWheels();
  // Must follow the speedKmh update and precede driveTorque, which needs this step's engineRpm;
  // rampThrottle likewise comes before both torque phases because they read appliedThrottle.
  const float ratio = shiftGears(driven);
  rampThrottle(in.throttle, dt);
  const float wheelTorque = driveTorque(ratio, driven.size());
  const Brakes brakes = brakeTorques(in, vf);
  steerTowards(in.steer, dt);
  applyToWheels(driven, wheelTorque, brakes);
  poseTyres();
}

CarController::Pedals CarController::readPedals(float dt) {
  if (readInput) {
    if (Input* in = engine().service<Input>()) {
      const float v = in->getAxis("Vertical");
      // One axis feeds both pedals, so the player's throttle and brake are never down together.
      // These writes replace whatever game code put in the input fields.
      throttleInput = std::max(0.0f, v);
      brakeInput = std::max(0.0f, -v);
      // The raw axis is used because rampKeySteer does the smoothing.
      steerInput = rampKeySteer(in->getAxisRaw("Horizontal"), dt);
      handbrakeInput = in->getButton("Jump") ? 1.0f : 0.0f;
    }
  }
  Pedals p;
  p.throttle = std::clamp(throttleInput, 0.0f, 1.0f);
  p.brake = std::clamp(brakeInput, 0.0f, 1.0f);
  p.steer = std::clamp(steerInput, -1.0f, 1.0f);
  p.handbrake = std::clamp(std::max(handbrakeInput, handbrakeHold), 0.0f, 1.0e6f);
  // Clearing appliedThrottle here skips the release ramp, which would otherwise keep driving the
  // wheels against the full brake. The handbrake stays as requested.
  if (!canControl) {
    appliedThrottle = 0.0f;
    p.throttle = 0.0f;
    p.steer = 0.0f;
    p.brake = 1.0f;
  }
  return p;
}

std::vector<WheelCollider*> CarController::drivenWheels() const {
  std::vector<WheelCollider*> driven;
  if (drive != DriveWheels::Rear)
    for (WheelCollider* w : {wheelFL, wheelFR})
      if (w) driven.push_back(w);
  if (drive != DriveWheels::Front)
    for (WheelCollider* w : {wheelRL, wheelRR})
      if (w) driven.push_back(w);
  return driven;
}

// The engine turns with the driven wheels.
float CarController::shiftGears(const std::vector<WheelCollider*>& driven) {
  // Magnitudes are averaged so that wheels turning backward still give a positive engine speed.
  float wheelRpm = 0.0f;
  for (WheelCollider* w : driven)
    wheelRpm += std::abs(w->rpm());
  if (!driven.empty()) wheelRpm /= static_cast<float>(driven.size());
  currentGear = std::clamp(currentGear, 0, static_cast<int>(gearRatios.size()) - 1);
  // The ratio is read before any shift, so it matches the engineRpm computed from it; a new gear
  // takes effect next step.
  const float ratio = reverseGear ? reverseRatio : gearRatios[static_cast<size_t>(currentGear)];
  engineRpm = std::max(idleRpm, wheelRpm * ratio * finalDrive);
  if (!reverseGear && !neutralGear) {
    // Moves at most one gear per step. By default 400 wheel rpm in first gives 400 * 3.6 * 3.9 =
    // 5616 and shifts up; second then gives 3432, above shiftDownRpm, so it does not shift
    // straight back.
    if (engineRpm > shiftUpRpm && currentGear + 1 < static_cast<int>(gearRatios.size()))
      ++currentGear;
    else if (engineRpm < shiftDownRpm && currentGear > 0)
      --currentGear;
  }
  return ratio;
}

void CarController::rampThrottle(float throttle, float dt) {
  if (throttle > appliedThrottle) {
    // The bite never exceeds the pedal. With bite 0.2, a 1 s ramp and a 0.02 s step, full pedal
    // from rest gives 0.2 + 0.8 * 0.02 = 0.216 at first.
    const float bite = std::min(throttle, std::clamp(throttleBite, 0.0f, 1.0f));
    const float rise = (1.0f - bite) * dt;
    appliedThrottle =
        throttleRampSeconds > 0.0f
            ? std::min(throttle, std::max(appliedThrottle, bite) + rise / throttleRampSeconds)
            : throttle;
  } else {
    appliedThrottle = throttleReleaseSeconds > 0.0f
                          ? std::max(throttle, appliedThrottle - dt / throttleReleaseSeconds)
                          : throttle;
  }
}

// Faded out over the last kCapFadeKmh below the speed cap.
float CarController::driveTorque(float ratio, size_t drivenCount) const {
  float wheelTorque = 0.0f;
  if (!neutralGear && appliedThrottle > 0.0f && drivenCount > 0 && engineRpm < maxRpm) {
    // Positive along the direction the gear drives. With a 10 km/h cap the fade is 1 up to 8, 0.5
    // at 9 and 0 from 10; a car rolling the other way gets full torque.
    const float along = reverseGear ? -speedKmh : speedKmh;
    const float fade = std::clamp((speedCapKmh() - along) / kCapFadeKmh, 0.0f, 1.0f);
    wheelTorque = engineTorqueAt(engineRpm) * ratio * finalDrive * appliedThrottle * fade /
                  static_cast<float>(drivenCount);
    if (reverseGear) wheelTorque = -wheelTorque;
  }
  return wheelTorque;
}

CarController::Brakes CarController::brakeTorques(const Pedals& in, float forwardSpeed) const {
  Brakes b;
  // Tests the pedal, not the ramped throttle, so the hold lets go as soon as the pedal goes down.
  // Engine braking instead waits for appliedThrottle to fall, and never adds to the hold.
  const bool hold = in.throttle < 0.02f && std::abs(forwardSpeed) < holdSpeedKmh / kMsToKmh;
  b.pedal = in.brake * brakeTorque;
  b.hold = hold ? holdBrakeTorque : 0.0f;
  const bool coasting = !neutralGear && appliedThrottle < 0.02f && !hold;
  b.engine = coasting ? engineBrakeTorque : 0.0f;
  // A handbrake of 1000000 at the default 3000 N·m would give 3e9, so it is capped at 1e9.
  b.hand = std::min(in.handbrake * handbrakeTorque, 1.0e9f);
  return b;
}

// The wanted angle is limited by speed.
void CarController::steerTowards(float steer, float dt) {
  const float wanted = steer * steerLockAt(speedKmh);
  steerAngle_ = moveTowards(steerAngle_, wanted, steerSpeed * dt);
}

// Ackermann: each front wheel points at the same turning centre, on the rear axle's line, at the
// distance the centre angle gives, so the car turns exactly the circle it should.
void CarController::applyToWheels(const std::vector<WheelCollider*>& driven, float wheelTorque,
                                  const Brakes& brakes) {
  // Zero means not yet measured. The 0.1 m minimum keeps the result non-zero, so this runs once
  // and wheels moved later are not measured again.
  if (wheelbase_ == 0.0f && wheelFL && wheelFR && wheelRL) {
    const Vec3 fl = transform().inverseTransformPoint(wheelFL->transform().position());
    const Vec3 fr = transform().inverseTransformPoint(wheelFR->transform().position());
    const Vec3 rl = transform().inverseTransformPoint(wheelRL->transform().position());
    wheelbase_ = std::max(0.1f, std::abs(fl.z - rl.z));
    flX_ = fl.x;
    frX_ = fr.x;
  }
  auto wheelAngle = [&](float x) {
    // Near straight the turning radius grows without limit, and at zero the division below would
    // be by zero, so both wheels take the centre angle.
    if (std::abs(steerAngle_) < 0.01f || wheelbase_ == 0.0f) return steerAngle_;
    // With a 2.6 m wheelbase and 30 degrees the radius is about 4.5 m; a wheel at x = 0.75 turns
    // about 34.7 degrees and one at x = -0.75 about 26.3.
    const float radius = wheelbase_ / std::tan(glm::radians(steerAngle_));
    return glm::degrees(std::atan(wheelbase_ / (radius - x)));
  };

  for (WheelCollider* w : {wheelFL, wheelFR, wheelRL, wheelRR}) {
    if (!w) continue;
    const bool front = w == wheelFL || w == wheelFR;
    const bool isDriven = std::find(driven.begin(), driven.end(), w) != driven.end();
    // Undriven wheels are written zero each step, so a change of drive leaves no old torque
    // behind.
    w->motorTorque = isDriven ? wheelTorque : 0.0f;
    w->brakeTorque = brakes.pedal + brakes.hold + (front ? 0.0f : brakes.hand) +
                     (isDriven ? brakes.engine : 0.0f);
    if (front) w->steerAngle = wheelAngle(w == wheelFL ? flX_ : frX_);
  }
  // Trailer wheels all take the handbrake too, but no engine braking.
  float trailerBrake = brakes.pedal + brakes.hold + brakes.hand;
  for (WheelCollider* w : trailerWheels)
    if (w) w->brakeTorque = trailerBrake;
}

// Models pair with wheels by index, so a missing model needs a null entry to keep the later ones
// in place; entries past the fourth are ignored.
void CarController::poseTyres() {
  const WheelCollider* order[4] = {wheelFL, wheelFR, wheelRL, wheelRR};
  for (size_t i = 0; i < wheelModels.size() && i < 4; ++i) {
    if (!wheelModels[i] || !order[i]) continue;
    Vec3 p;
    Quat q;
    order[i]->worldPose(p, q);
    wheelModels[i]->setPositionAndRotation(p, q);
  }
}

}  // namespace bp
