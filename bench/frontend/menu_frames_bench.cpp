// Frame times of the main menu ("MenuScene") in a real 1280×720 window, measured the way a player
// sees them: each frame is one engine step (updates, tweens, the turning car, the interface, the
// draw and swap) followed by glFinish. Printed beside the 200-cube calibration frame of the same
// run, the machine's yardstick (bench/render/cube_calibration.h).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//       build/bench/frontend/bench_menu_frames [frames]          (one command line)
//
// Two phases: "intro" (the first 4 s: title reveal, buttons sliding and rising) and "menu" (the
// menu at rest with the car turning), p50, p99 and max of each; the target is p99 <= 16.7 ms.
// Exits 2 when no window can be opened.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/common/windowed_game.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/store/prefs.h"
#include "game/core/static_variables.h"
#include "game/retention/daily_bonus_script.h"

namespace {

void report(const char* phase, bp::Renderer& r, const bp::bench::FrameTimes& t) {
  std::printf(
      "%-8s %dx%d scale %.2f  objects %d  triangles %d  draw calls %d   p50 %.2f ms  p99 %.2f "
      "ms  max %.2f ms  cpu p50 %.2f ms\n",
      phase, r.screen().width(), r.screen().height(), r.def().renderScale, r.stats().objects,
      r.stats().triangles, r.stats().drawCalls, t.p50, t.p99, t.max, t.cpu50);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 600;
  bp::log::setEcho(true, bp::LogLevel::Error);
  bp::bench::WindowedGame window("bench_menu_frames");
  if (!window.ok()) return 2;
  baypark::GameRuntime& game = window.game();

  // A returning player with today's bonus claimed: the menu itself, no pop-up over it.
  bp::Prefs& prefs = game.prefs();
  prefs.setInt(StaticVariables::sv_ipreftutorial, 1);
  prefs.setInt("EnableFullScreen", 1);
  prefs.setString(DailyBonusScript::_dailyBonusStrin, LocalCalendar::todayOf(game.engine()).iso());
  prefs.setInt(DailyBonusScript::_dailyBonusDaysCount, 1);
  prefs.setInt(DailyBonusScript::_dailyBonusClaimed, 1);
  if (!window.start("MenuScene")) return 1;
  report("intro", window.renderer(), window.measure(240));
  report("menu", window.renderer(), window.measure(frames));
  return 0;
}
