// OpenAlOutput: the sound device of a windowed run, through OpenAL Soft.
//
// OpenAL resamples every source on its own, so each voice has its own pitch (the engine hum is
// one clip pitched 0.5 to 2.5 with the revs) while the music plays untouched. Owned by the
// AudioSystem; only it calls in here. Every AL call of the game lives in this file pair.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace bp {

class OpenAlOutput {
 public:
  /// Opens the default device; nullptr and a reason in `error` when there is none.
  static std::unique_ptr<OpenAlOutput> open(std::string& error);
  ~OpenAlOutput();
  OpenAlOutput(const OpenAlOutput&) = delete;
  OpenAlOutput& operator=(const OpenAlOutput&) = delete;

  const std::string& deviceName() const { return deviceName_; }

  /// \name Voices
  /// A voice is an AL source playing one clip. At most 32 play at once; starting another
  /// reuses the oldest one-shot (never a loop). Returns 0 when nothing could be started.
  ///@{
  uint32_t start(const AudioClip& clip, float gain, float pitch, bool loop);
  void stop(uint32_t voice);
  void setGain(uint32_t voice, float gain);
  void setPitch(uint32_t voice, float pitch);
  /// False once a one-shot has played to its end (or after stop).
  bool playing(uint32_t voice) const;
  ///@}

  /// Master gain of everything (0 mutes).
  void setListenerGain(float gain);

 private:
  OpenAlOutput() = default;
  unsigned bufferFor(const AudioClip& clip);

  struct Voice {
    unsigned source = 0;
    uint32_t id = 0;  // 0 = free
    bool loop = false;
    uint64_t startedAt = 0;
  };
  Voice* find(uint32_t id);
  const Voice* find(uint32_t id) const;

  void* device_ = nullptr;
  void* context_ = nullptr;
  std::string deviceName_;
  std::unordered_map<const AudioClip*, unsigned> buffers_;
  std::vector<Voice> voices_;
  uint32_t nextId_ = 1;
  uint64_t starts_ = 0;
};

}  // namespace bp
