/*
 * Scales effects by the player's effects volume and passes them to the AudioSystem, as one-shots
 * or as loops. Both paths go through heardVolume, and a result of 0 means no voice.
 * EffectLoop::set can be called every frame because it remembers its voice and the values last
 * sent.
 */
#include "game/sound/effect_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "game/sound/sound_manager.h"

namespace {

constexpr float kLeastChange = 0.01f;

float heardVolume(float volume) {
  // A volume that is not finite counts as silence, since clamp would pass NaN on.
  const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  return v * std::clamp(effectsVolume(), 0.0f, 1.0f);
}

}  // namespace

float effectsVolume() {
  return SoundManager::staticscript ? SoundManager::staticscript->EffectsVolume() : 0.0f;
}

bp::VoiceId playEffect(bp::Engine& engine, std::string_view clip, float volume, float pitch,
                       std::string source) {
  bp::AudioSystem* audio = engine.service<bp::AudioSystem>();
  const float heard = heardVolume(volume);
  if (!audio || heard <= 0.0f) return 0;
  return audio->play(bp::PlayRequest{
      .clip = std::string(clip), .volume = heard, .pitch = pitch, .source = std::move(source)});
}

void EffectLoop::set(bp::Engine& engine, float volume, float pitch) {
  bp::AudioSystem* audio = engine.service<bp::AudioSystem>();
  if (!audio) return;
  const float heard = heardVolume(volume);
  if (heard <= 0.0f) {
    stop(engine);
    return;
  }
  // Also covers a voice that has ended by other means: the next call replaces it with a new one.
  if (!audio->isPlaying(voice_)) {
    volume_ = heard;
    pitch_ = pitch;
    voice_ = audio->play(bp::PlayRequest{
        .clip = clip_, .volume = heard, .pitch = pitch, .loop = true, .source = source_});
    return;
  }
  // Measured against the last value sent, not the last one asked for, so a slow drift still gets
  // through: after 0.50, 0.506 is held back and 0.512 is sent.
  if (std::abs(heard - volume_) > kLeastChange) {
    volume_ = heard;
    audio->setVolume(voice_, heard);
  }
  if (std::abs(pitch - pitch_) > kLeastChange) {
    pitch_ = pitch;
    audio->setPitch(voice_, pitch);
  }
}

void EffectLoop::stop(bp::Engine& engine) {
  if (!voice_) return;
  if (bp::AudioSystem* audio = engine.service<bp::AudioSystem>()) audio->stop(voice_);
  // Cleared even without an AudioSystem, so a repeated stop returns at once.
  voice_ = 0;
}
