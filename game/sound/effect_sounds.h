// Effect sounds: how the game's own sounds (the car's engine, tyres, bumps and reversing alarm,
// the parking sensors) play, on the player's effects volume and never on the music volume.
//
// A one-shot is played with playEffect; a sound that lasts (the engine hum, a squeal, a beeping
// alarm) is an EffectLoop, one looping voice of the AudioSystem whose pitch and volume are set
// every frame — the sound device changes them, the clip is never made again. Both scale their
// volume by the live SoundManager's effects volume; with no sound manager in the scene, or an
// effects volume of 0, nothing plays (a loop stops, so tests hear silence as no voice at all).
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/audio_system.h"

namespace bp {
class Engine;
}

/// The effects volume of the live sound manager (0..1); 0 without one.
float effectsVolume();

/// Plays `clip` once at `volume` (0..1) times the effects volume; 0 (nothing played) when that
/// is 0 or the engine has no AudioSystem. `source` names the player in the audio events.
bp::VoiceId playEffect(bp::Engine& engine, std::string_view clip, float volume, float pitch = 1.0f,
                       std::string source = {});

/// One looping effect voice.
class EffectLoop {
 public:
  explicit EffectLoop(std::string clip, std::string source = {})
      : clip_(std::move(clip)), source_(std::move(source)) {}
  EffectLoop(const EffectLoop&) = delete;
  EffectLoop& operator=(const EffectLoop&) = delete;

  /// Keeps the loop playing at `volume` (0..1) times the effects volume and at `pitch`: starts
  /// it when silent, changes a playing voice (only by more than a hundredth, so a steady sound
  /// makes no events), stops it when the volume heard is 0.
  void set(bp::Engine& engine, float volume, float pitch);
  /// Stops the loop (nothing when silent).
  void stop(bp::Engine& engine);
  /// The playing voice, 0 when silent.
  bp::VoiceId voice() const { return voice_; }
  /// Volume and pitch last given to the playing voice.
  float volume() const { return volume_; }
  float pitch() const { return pitch_; }

 private:
  std::string clip_;
  std::string source_;
  bp::VoiceId voice_ = 0;
  float volume_ = 0.0f;
  float pitch_ = 1.0f;
};
