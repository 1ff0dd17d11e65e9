// Frame times of the car selection garage ("CarSelection") in a real 1280×720 window while the
// player browses it, measured the way a player sees them: each frame is one engine step (the
// slides, bars, camera framing, draw, swap) followed by glFinish. The calibration frame (200 lit
// cubes, bench/render/cube_calibration.h) is measured first in the same run.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//       build/bench/garage/bench_garage_frames [frames]   (one command line)
//
// "NextCar" is pressed every 1.6 s (every car of the list, the trucks with their trailers too)
// for `frames` frames (default 1200). Prints p50, p99 and max; the target is p99 <= 16.7 ms.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/common/windowed_game.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/pointer_driver.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
  bp::log::setEcho(true, bp::LogLevel::Error);
  bp::bench::WindowedGame window("bench_garage_frames");
  if (!window.ok()) return 2;
  if (!window.start("CarSelection")) return 1;
  window.warmUp(60);
  bp::Engine& engine = window.engine();
  bp::Renderer& r = window.renderer();
  const bp::bench::FrameTimes t = window.measure(frames, [&](int i) {
    if (i % 96 == 0) bp::ui::pressByName(engine.activeScene(), "NextCar");
  });
  std::printf(
      "garage   %dx%d browsed  objects %d  triangles %d  draw calls %d   p50 %.2f ms  p99 %.2f ms"
      "  max %.2f ms  cpu p50 %.2f ms  (target p99 16.7)\n",
      r.screen().width(), r.screen().height(), r.stats().objects, r.stats().triangles,
      r.stats().drawCalls, t.p50, t.p99, t.max, t.cpu50);
  return 0;
}
