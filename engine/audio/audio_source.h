// AudioSource: a component that plays one clip of the ClipLibrary through the AudioSystem.
//
//   { "type": "AudioSource", "clip": "menu_music", "loop": true, "volume": 0.6 }
//   { "type": "AudioSource", "clip": "click", "playOnAwake": false }   // a button's "Play"
//
// Play restarts the clip from its beginning if it is already playing. Changes to volume and
// pitch (fields or setters) reach a playing voice within the frame: drive the engine hum by
// setting pitch every frame. Disabling or destroying the component stops its sound. Without
// an AudioSystem in the engine it logs one line and stays silent.
#pragma once

#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {

class AudioSource : public Component {
 public:
  /// Clip name (see clip_library.h).
  std::string clip;
  /// 0..1, times the master volume.
  float volume = 1.0f;
  /// Playback speed: 1 as recorded, 2 an octave up.
  float pitch = 1.0f;
  bool loop = false;
  /// Starts playing each time the component becomes enabled.
  bool playOnAwake = true;

  void Play();
  void Stop();
  bool isPlaying() const;
  void setPitch(float p);
  void setVolume(float v);
  /// The voice playing now (0 when silent).
  VoiceId voice() const { return voice_; }

  static void describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip, "sound clip name")
        .field("volume", &AudioSource::volume, unit::fraction, "loudness, times the master volume")
        .field("pitch", &AudioSource::pitch, "playback speed: 1 as recorded, 2 an octave up")
        .field("loop", &AudioSource::loop, "play again from the start when it ends")
        .field("playOnAwake", &AudioSource::playOnAwake,
               "starts playing each time the component is enabled")
        .op("Play", &AudioSource::Play)
        .op("Stop", &AudioSource::Stop);
  }

 protected:
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  AudioSystem* system();
  void push();
  VoiceId voice_ = 0;
  bool warned_ = false;
};

}  // namespace bp
