/*
 * Turns the state of the current car into sound once per update. Speed and throttle set the engine
 * loop, steering and speed set the tyre loop, a change in the car's bump counter triggers a
 * one-off crash, and the gear switches the alarm. The volume and pitch formulas are pure functions
 * of their inputs and the tuning fields; only the engine's eased values, the car last seen and the
 * bumps already heard carry over between frames. When play stops, the loops are stopped and the
 * easing is reset.
 */
#include "game/gameplay/car_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"

namespace {

// Position of `value` between `from` and `to`, held to 0..1: 11 between 2 and 20 gives 0.5. When
// the range is empty or reversed it becomes a step at `to`, which avoids dividing by zero.
float share(float value, float from, float to) {
  return to > from ? std::clamp((value - from) / (to - from), 0.0f, 1.0f)
                   : (value >= to ? 1.f : 0.f);
}

}  // namespace

void CarSounds::describe(bp::TypeBuilder<CarSounds>& t) {
  using namespace bp::unit;
  t.field("engineVolumeIdle", &CarSounds::engineVolumeIdle, fraction, "engine volume standing")
      .field("engineVolumeFull", &CarSounds::engineVolumeFull, fraction,
             "engine volume at full throttle and speed")
      .field("enginePitchIdle", &CarSounds::enginePitchIdle, "engine pitch standing")
      .field("enginePitchTop", &CarSounds::enginePitchTop, "engine pitch at enginePitchFullKmh")
      .field("enginePitchFullKmh", &CarSounds::enginePitchFullKmh, kmh,
             "speed of the top engine pitch")
      .field("engineThrottlePitch", &CarSounds::engineThrottlePitch,
             "engine pitch added by the full throttle")
      .field("engineEasePerSecond", &CarSounds::engineEasePerSecond,
             "share of the gap to the wanted pitch and volume closed per second")
      .field("squealStartKmh", &CarSounds::squealStartKmh, kmh,
             "lock share times speed at which the tyres start to squeal")
      .field("squealFullKmh", &CarSounds::squealFullKmh, kmh,
             "lock share times speed of the loudest squeal")
      .field("squealVolume", &CarSounds::squealVolume, fraction, "loudest squeal")
      .field("crashMinKmh", &CarSounds::crashMinKmh, kmh, "bump of the quietest crash sound")
      .field("crashFullKmh", &CarSounds::crashFullKmh, kmh, "bump of the loudest crash sound")
      .field("reverseBeepVolume", &CarSounds::reverseBeepVolume, fraction,
             "volume of the reversing alarm");
}

// With the default settings, 20 km/h at half throttle gives 0.8 + 1.1 * 0.5 + 0.15 * 0.5 = 1.425.
// Reversing sounds the same as driving forward at that speed.
float CarSounds::enginePitchFor(float speedKmh, float throttle) const {
  const float s = share(std::abs(speedKmh), 0.0f, enginePitchFullKmh);
  return enginePitchIdle + (enginePitchTop - enginePitchIdle) * s +
         engineThrottlePitch * std::clamp(throttle, 0.0f, 1.0f);
}

float CarSounds::engineVolumeFor(float speedKmh, float throttle) const {
  const float s = share(std::abs(speedKmh), 0.0f, enginePitchFullKmh);
  // The larger of throttle and speed share counts, not their sum: full throttle at a standstill is
  // already at full volume, while coasting at 20 km/h gives 0.3 + 0.45 * 0.5 = 0.525 with the
  // defaults.
  const float drive = std::max(std::clamp(throttle, 0.0f, 1.0f), s);
  return engineVolumeIdle + (engineVolumeFull - engineVolumeIdle) * drive;
}

float CarSounds::squealVolumeFor(float speedKmh, float lockShare) const {
  const float hard = std::abs(speedKmh) * std::clamp(lockShare, 0.0f, 1.0f);
  if (hard <= squealStartKmh) return 0.0f;
  // Past the threshold the squeal sets in at 30% of its loudest, so it is audible at once. By
  // default, 30 km/h at half lock counts as 15, which gives 0.55 * (0.3 + 0.7 * 6 / 11), about
  // 0.375.
  return squealVolume * (0.3f + 0.7f * share(hard, squealStartKmh, squealFullKmh));
}

float CarSounds::crashVolumeFor(float impactKmh) const {
  if (impactKmh < crashMinKmh) return 0.0f;
  // A bump exactly at crashMinKmh plays at 0.25, and one of 11 km/h, halfway up the default range,
  // at 0.625.
  return 0.25f + 0.75f * share(impactKmh, crashMinKmh, crashFullKmh);
}

void CarSounds::update() {
  GameManager* gm = GameManager::staticscript.get();
  const bp::CarController* car = gm ? gm->currentCarController : nullptr;
  // Bumps a car counted before it became the current one are taken as heard, so switching cars
  // does not set off a crash.
  if (car != car_) {
    car_ = car;
    bumpsHeard_ = car ? car->bumpCount() : 0;
    pitch_ = volume_ = 0.0f;
  }
  const bool playing =
      car && car->canControl && StaticVariables::of(*this).enum_GameState == e_GameState::Gameplay;
  if (!playing) {
    silence();
    // Keeping the count up to date while silent stops bumps from that time being played when play
    // resumes.
    if (car) bumpsHeard_ = car->bumpCount();
    return;
  }
  bp::Engine& e = engine();
  const float dt = time().deltaTime;
  const float throttle = car->appliedThrottle;

  // Engine: eased toward the speed's and the throttle's pitch and volume.
  const float wantPitch = enginePitchFor(car->speedKmh, throttle);
  const float wantVolume = engineVolumeFor(car->speedKmh, throttle);
  // A pitch of 0 marks an engine that is not sounding yet; it starts right at the wanted values
  // instead of gliding up from nothing.
  if (pitch_ == 0.0f) {
    pitch_ = wantPitch;
    volume_ = wantVolume;
  }
  // The exponential makes the glide independent of the frame rate and keeps it from overshooting
  // on a long frame. At the default rate of 8, a frame of 1/60 s closes about 12.5% of the gap.
  const float ease = 1.0f - std::exp(-engineEasePerSecond * dt);
  pitch_ += (wantPitch - pitch_) * ease;
  volume_ += (wantVolume - volume_) * ease;
  engine_.set(e, volume_, pitch_);

  // Tyres.
  const float lock = car->steerLockAt(car->speedKmh);
  // Without any steering lock the share is 0, which avoids a division by zero.
  const float lockShare = lock > 0.0f ? std::abs(car->steerAngle()) / lock : 0.0f;
  squeal_.set(e, squealVolumeFor(car->speedKmh, lockShare), 1.0f);

  // Bumps: one crash sound per frame at most, for the hardest of the new ones (the last).
  if (car->bumpCount() != bumpsHeard_) {
    bumpsHeard_ = car->bumpCount();
    const float kmh = car->lastBumpKmh();
    // Falls from 1.1 for the lightest audible bump to 0.85 for the hardest.
    const float pitch = 1.1f - 0.25f * share(kmh, crashMinKmh, crashFullKmh);
    playEffect(e, "crash", crashVolumeFor(kmh), pitch, "CarSounds bump");
  }

  // Reversing alarm.
  if (car->reverseGear && !car->neutralGear)
    beep_.set(e, reverseBeepVolume, 1.0f);
  else
    beep_.stop(e);
}

void CarSounds::silence() {
  bp::Engine& e = engine();
  engine_.stop(e);
  squeal_.stop(e);
  beep_.stop(e);
  // Zeroing these makes the next start jump to its target pitch and volume.
  pitch_ = volume_ = 0.0f;
}

// Once disabled, update() no longer runs to stop the loops, so they are stopped here.
void CarSounds::onDisable() {
  silence();
}
