// AudioSystem: the game's sound output — voices playing clips, a master volume and a mute.
//
// One per engine, added by the app (or a test) with
//   engine.addSystem(std::make_unique<bp::AudioSystem>(engine));
// and reached as engine.service<bp::AudioSystem>(). AudioSource components play through it.
// A windowed engine opens the sound device (OpenAL); a headless one opens none. Either way
// every play, stop and change is appended to events(), which is how tests hear the game, and
// when no device opens the game keeps running silent with one log line saying why.
// Voices advance in real time (the time scale does not pause sound). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/core/engine.h"

namespace bp {

class OpenAlOutput;

/// Identifies a playing voice; 0 is "none".
using VoiceId = uint32_t;

/// One observable thing the sound output did.
struct AudioEvent {
  enum class Kind {
    Play,    ///< a voice started
    Stop,    ///< a voice was stopped by the game
    End,     ///< a one-shot voice played to its end
    Pitch,   ///< a playing voice's pitch changed
    Volume,  ///< a playing voice's volume changed
    Master,  ///< the master volume or the mute changed (`volume` = master, `gain` = heard)
  };
  Kind kind = Kind::Play;
  VoiceId voice = 0;
  std::string clip;
  /// Path of the object whose AudioSource played it (empty for one-shots without one).
  std::string source;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  /// What is heard: volume × master volume, 0 while muted.
  float gain = 1.0f;
  /// Real seconds since the engine started.
  double time = 0.0;
};

/// A voice to start.
struct PlayRequest {
  std::string clip;
  float volume = 1.0f;  ///< 0..1
  float pitch = 1.0f;   ///< playback speed: 2 is an octave up and half as long
  bool loop = false;
  std::string source;  ///< who asks, for events and log lines
};

struct AudioConfig {
  enum class Device { Auto, Off, On };
  /// Auto opens the device only when the engine has a window; On forces it (tests of the
  /// device path), Off never opens it.
  Device device = Device::Auto;
  /// Events kept for observers; the oldest are dropped beyond this.
  size_t maxEvents = 4096;
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine, AudioConfig config = {});
  ~AudioSystem() override;

  /// \name Voices
  /// An unknown clip logs one line naming the clip, the source and the known names, and plays
  /// nothing (returns 0). Volume is clamped to 0..1, pitch to 0.01..10.
  ///@{
  VoiceId play(const PlayRequest& request);
  /// Plays a clip once, fire and forget (button clicks).
  VoiceId playOneShot(std::string_view clip, float volume = 1.0f, float pitch = 1.0f);
  void stop(VoiceId voice);
  void stopAll();
  /// Applies at once to a playing voice (engine revs).
  void setPitch(VoiceId voice, float pitch);
  void setVolume(VoiceId voice, float volume);
  bool isPlaying(VoiceId voice) const;
  /// Voices playing now.
  int playingCount() const { return static_cast<int>(voices_.size()); }
  ///@}

  /// \name Master volume and mute
  /// The master volume (0..1) scales every voice; the mute silences everything without
  /// forgetting the master volume. Both apply at once to playing voices.
  ///@{
  void setMasterVolume(float volume);
  float masterVolume() const { return master_; }
  void setMuted(bool muted);
  bool muted() const { return muted_; }
  ///@}

  /// \name Observation
  ///@{
  const std::deque<AudioEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  /// Events of one kind (and clip, when given), oldest first.
  std::vector<AudioEvent> eventsOf(AudioEvent::Kind kind, std::string_view clip = {}) const;
  /// True while a sound device is open (windowed runs with a working device).
  bool deviceOpen() const { return output_ != nullptr; }
  ///@}

  ClipLibrary& clips() { return clips_; }

  void endFrame() override;

 private:
  struct Voice {
    VoiceId id;
    const AudioClip* clip;
    std::string source;
    float volume, pitch;
    bool loop;
    double position = 0.0;  // seconds into the clip (headless timing)
    int64_t startFrame = 0;
    uint32_t deviceVoice = 0;
  };
  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  float heard() const { return muted_ ? 0.0f : master_; }
  void record(AudioEvent::Kind kind, const Voice& v);
  void recordMaster();

  Engine& engine_;
  AudioConfig config_;
  ClipLibrary clips_;
  std::unique_ptr<OpenAlOutput> output_;
  std::vector<Voice> voices_;
  std::deque<AudioEvent> events_;
  VoiceId nextId_ = 1;
  float master_ = 1.0f;
  bool muted_ = false;
};

}  // namespace bp
