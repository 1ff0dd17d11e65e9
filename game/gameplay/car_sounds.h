// CarSounds: the sounds of the player's car while the level is played — the engine, the tyres,
// its bumps and the reversing alarm — all on the effects volume.
//
// Engine: the "engine" hum loops for as long as the car may be driven; its pitch rises from
// enginePitchIdle at a standstill to enginePitchTop at enginePitchFullKmh and a little more with
// the throttle, its volume from engineVolumeIdle to engineVolumeFull with the throttle and the
// speed, both eased so that a gear change or a tap glides. Tyres: the "squeal" loop sounds when
// the car turns hard — the share of the steering lock in use times the speed passes
// squealStartKmh — and is loudest at squealFullKmh. Bumps: every bump of the body (the car
// counts them, bp::CarController::bumpCount) plays "crash" once, louder and a little lower the
// harder the hit, from crashMinKmh (quietest) to crashFullKmh (full volume). Reversing: the
// "reverse_beep" alarm loops while the car is in reverse.
//
// Heard only while the level is being played (state Gameplay) with the car under the player's
// control: a pause, the tutorial, the pre-fail offer and the result panels silence them all.
// The car is GameManager's current car. One per gameplay scene (on the scene's sound object).
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/sound/effect_sounds.h"

namespace bp {
class CarController;
}

class CarSounds : public bp::Component {
 public:
  float engineVolumeIdle = 0.3f;
  float engineVolumeFull = 0.75f;
  float enginePitchIdle = 0.8f;
  float enginePitchTop = 1.9f;
  float enginePitchFullKmh = 40.0f;
  /// Pitch added by the full throttle.
  float engineThrottlePitch = 0.15f;
  /// How fast the engine's pitch and volume follow (share of the gap closed per second).
  float engineEasePerSecond = 8.0f;
  float squealStartKmh = 9.0f;
  float squealFullKmh = 20.0f;
  float squealVolume = 0.55f;
  float crashMinKmh = 2.0f;
  float crashFullKmh = 20.0f;
  float reverseBeepVolume = 0.45f;

  static void describe(bp::TypeBuilder<CarSounds>& t);

  /// The engine's pitch for a car at `speedKmh` (either way) with `throttle` (0..1), before the
  /// easing.
  float enginePitchFor(float speedKmh, float throttle) const;
  /// The engine's volume (0..1, before the effects volume) for the same.
  float engineVolumeFor(float speedKmh, float throttle) const;
  /// The squeal's volume (0..1) for a car at `speedKmh` using `lockShare` (0..1) of its lock.
  float squealVolumeFor(float speedKmh, float lockShare) const;
  /// The crash's volume (0..1) for a bump at `impactKmh`.
  float crashVolumeFor(float impactKmh) const;

  const EffectLoop& engineLoop() const { return engine_; }
  const EffectLoop& squealLoop() const { return squeal_; }
  const EffectLoop& reverseBeepLoop() const { return beep_; }

 protected:
  void update() override;
  void onDisable() override;

 private:
  void silence();
  EffectLoop engine_{"engine", "CarSounds engine"};
  EffectLoop squeal_{"squeal", "CarSounds tyres"};
  EffectLoop beep_{"reverse_beep", "CarSounds reversing"};
  const bp::CarController* car_ = nullptr;
  int bumpsHeard_ = 0;
  float pitch_ = 0.0f;
  float volume_ = 0.0f;
};
