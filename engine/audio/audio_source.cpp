/*
 * Holds the id of the voice this component started and forwards play, stop and changes to the
 * AudioSystem. The fields are pushed to the voice in every lateUpdate, so writing them directly
 * works as well as the setters.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bp {

AudioSystem* AudioSource::system() {
  AudioSystem* s = engine().service<AudioSystem>();
  if (!s && !warned_) {
    warned_ = true;
    log::warn("AudioSource on \"{}\": the engine has no AudioSystem, so \"{}\" stays silent",
              gameObject().path(), clip);
  }
  return s;
}

void AudioSource::Play() {
  AudioSystem* s = system();
  if (!s) return;
  if (voice_) s->stop(voice_);
  voice_ = s->play(PlayRequest{
      .clip = clip, .volume = volume, .pitch = pitch, .loop = loop, .source = gameObject().path()});
}

void AudioSource::Stop() {
  if (!voice_) return;
  // Looks the service up directly, so stopping without an AudioSystem logs nothing.
  if (AudioSystem* s = engine().service<AudioSystem>()) s->stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  const AudioSystem* s = engine().service<AudioSystem>();
  return s && s->isPlaying(voice_);
}

void AudioSource::setPitch(float p) {
  pitch = p;
  push();
}

void AudioSource::setVolume(float v) {
  volume = v;
  push();
}

void AudioSource::push() {
  if (!voice_) return;
  AudioSystem* s = engine().service<AudioSystem>();
  // A one-shot that ended leaves its old id in voice_, so the system is asked whether that voice
  // still exists.
  if (!s || !s->isPlaying(voice_)) return;
  s->setPitch(voice_, pitch);  // both are no-ops when unchanged
  s->setVolume(voice_, volume);
}

void AudioSource::onEnable() {
  if (playOnAwake) Play();
}

void AudioSource::onDisable() {
  Stop();
}

void AudioSource::lateUpdate() {
  push();
}

}  // namespace bp
