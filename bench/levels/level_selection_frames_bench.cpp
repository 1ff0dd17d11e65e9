// Frame times of the level carousel ("LevelSelection") in a real 1280×720 window while a finger
// swipes it, measured the way a player sees them: each frame is one engine step (input, the
// carousel's layout, draw, swap) followed by glFinish. The calibration frame (200 lit cubes,
// bench/render/cube_calibration.h) is measured first in the same run, so a busy machine shows.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//       build/bench/levels/bench_level_selection_frames [frames]   (one command line)
//
// The finger goes down, drags across several levels at about a page every 10 frames, lifts (the
// carousel settles and the medal bounces), and starts again the other way, for `frames` frames
// (default 600). Prints p50, p99 and max; the target is p99 <= 16.7 ms. BAYPARK_RENDER_PROFILE=1
// also prints the mean time of each pass. Exits 2 when no window can be opened.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/common/windowed_game.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/swipe_pager.h"
#include "game/core/static_variables.h"
#include "game/levels/level_carousel.h"

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
  bp::log::setEcho(true, bp::LogLevel::Error);
  bp::bench::WindowedGame window("bench_level_selection_frames");
  if (!window.ok()) return 2;
  baypark::GameRuntime& game = window.game();
  bp::Renderer& r = window.renderer();

  // A player half way through the game: locks, faded cards and video panels on the rest.
  game.prefs().setInt(StaticVariables::sv_iprefLevels, 12);
  for (int level = 1; level < 12; ++level)
    game.prefs().setInt(StaticVariables::LevelStarsKey(level), 1 + level % 3);
  if (!window.start("LevelSelection")) return 1;
  bp::Input& input = game.input();
  window.warmUp(120);  // past the scale-in and the staggered entry
  const bp::SwipePager* pager = LevelCarousel::mee ? LevelCarousel::mee->swipeCtrl : nullptr;
  const float page = pager ? pager->pagePixels() : 53.0f;

  const int stroke = 50;  // frames with the finger down, then 30 to settle
  int pages = 0;
  const bp::bench::FrameTimes t = window.measure(frames, [&](int i) {
    const int k = i % (stroke + 30);
    const float dir = (i / (stroke + 30)) % 2 == 0 ? -1.0f : 1.0f;
    const bp::Vec2 at{640.0f + dir * page * 0.1f * static_cast<float>(k), 360.0f};
    if (k == 0) {
      input.injectTouch(0, bp::TouchPhase::Began, at);
    } else if (k < stroke) {
      input.injectTouch(0, bp::TouchPhase::Moved, at);
    } else if (k == stroke) {
      input.injectTouch(0, bp::TouchPhase::Ended, at);
      pages += 1;
    }
  });
  std::printf(
      "%-8s %dx%d carousel swiped (%d strokes, ends on page %d)  objects %d  triangles %d  draw "
      "calls %d   p50 %.2f ms  p99 %.2f ms  max %.2f ms  cpu p50 %.2f ms  (target p99 16.7)\n",
      "carousel", r.screen().width(), r.screen().height(), pages, pager ? pager->currentPage() : -1,
      r.stats().objects, r.stats().triangles, r.stats().drawCalls, t.p50, t.p99, t.max, t.cpu50);
  if (std::getenv("BAYPARK_RENDER_PROFILE")) bp::bench::reportPasses(window.passes());
  return 0;
}
