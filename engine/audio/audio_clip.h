// AudioClip: a mono sound held in memory as float samples in [-1, 1].
//
// Clips are made by our own code (see clip_library.h) or by tests; nothing is read from sound
// files. A clip is immutable once it is in the library, which owns it for the engine's run.
#pragma once

#include <string>
#include <vector>

namespace bp {

struct AudioClip {
  std::string name;
  /// Samples per second.
  int sampleRate = 44100;
  /// Mono samples, each in [-1, 1].
  std::vector<float> samples;
  /// True if the end joins the start without a click (engine hum, squeal, music loops).
  bool seamless = false;

  /// Length in seconds.
  double duration() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

}  // namespace bp
