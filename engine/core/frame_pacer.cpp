#include "engine/core/frame_pacer.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace bp {

int FramePacer::tick(double realSeconds) {
  const double frame = engine_.config().headlessFrameStep;
  pending_ += std::max(0.0, realSeconds);
  // A hair of tolerance (the frame step is a float) so that a tick of exactly n frames runs n.
  int frames = static_cast<int>(pending_ / frame + 1e-4);
  if (frames > kMaxFramesPerTick) {
    frames = kMaxFramesPerTick;
    pending_ = frames * frame;
  }
  pending_ = std::max(0.0, pending_ - frames * frame);
  for (int i = 0; i < frames && !engine_.quitRequested(); ++i)
    engine_.step(-1.0f, /*render=*/i + 1 == frames);  // -1: exactly the headless frame step
  return frames;
}

}  // namespace bp
