// Start-up times of the game, the way a player sees them, in a real window (run under Xvfb):
//   1. process start to the first drawn frame of the boot scene: `baypark --seconds 0` started
//      as a process (it draws one frame and exits), and in-process (runtime, window, first
//      frame) to show where the time goes;
//   2. a second launch to the interactive menu with the shipped configuration documents: from
//      runtime creation to the first drawn frame of "MenuScene" (the promotion image arrives
//      from assets/remote and opens the menu without the 8 s wait).
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2 build/bench/monetisation/bench_boot
//   [runs]
//
// Prints the median and the worst of `runs` (default 5) for each. Exits 2 without a window.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "bench/common/scratch_dir.h"
#include "engine/core/log.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void report(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("%-58s median %8.1f ms   worst %8.1f ms\n", what, v[v.size() / 2], v.back());
}

double processFirstFrame(const std::string& dataDir) {
  std::string bin = BAYPARK_BIN, data = "--data-dir=" + dataDir;
  std::vector<std::string> args = {bin, "--data-dir", dataDir, "--seconds", "0"};
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms(t0, Clock::now()) : -1;
}

struct InProcess {
  double runtime = 0, window = 0, firstFrame = 0, menu = 0;
  bool ok = false;
};

InProcess inProcess(bool secondLaunch) {
  InProcess r;
  bp::bench::ScratchDir data;
  if (secondLaunch) {
    bp::PrefsOptions po;
    po.dataDir = data.path();
    bp::Prefs prefs(po);
    prefs.setString("IsGotWelcomeGift", "true");
    prefs.setInt("SessionCount", 1);
    prefs.setInt("sv_ipreftutorial", 1);  // past the tutorial, so the menu stays
  }
  const auto t0 = Clock::now();
  baypark::RuntimeConfig rc;
  rc.dataDir = data.path();
  rc.headless = false;
  baypark::GameRuntime game(rc);
  const auto t1 = Clock::now();
  std::string error;
  if (!game.openWindow(error)) return r;
  const auto t2 = Clock::now();
  if (!game.start()) return r;
  bp::Engine& e = game.engine();
  e.step(1.0f / 60.0f);
  const auto t3 = Clock::now();
  r.runtime = ms(t0, t1);
  r.window = ms(t1, t2);
  r.firstFrame = ms(t0, t3);
  if (secondLaunch) {
    auto last = Clock::now();
    while (e.activeScene().name() != "MenuScene" && e.time().unscaledTime < 9.0) {
      const auto now = Clock::now();
      e.step(std::min(std::chrono::duration<float>(now - last).count(), 0.1f));
      last = now;
    }
    e.step(1.0f / 60.0f);  // the menu's first drawn frame
    r.menu = ms(t0, Clock::now());
    if (e.activeScene().name() != "MenuScene") {
      std::fprintf(stderr, "bench_boot: still in \"%s\" after %.1f s\n",
                   e.activeScene().name().c_str(), e.time().unscaledTime);
      return r;
    }
  }
  r.ok = true;
  return r;
}

// Headless frame cost of the boot scene's keep-alive objects: the same scene stepped with and
// without them (microseconds per frame, best of three rounds of `frames`).
double frameMicros(bool withBoot, int frames) {
  bp::bench::ScratchDir data;
  baypark::RuntimeConfig rc;
  rc.dataDir = data.path();
  baypark::GameRuntime game(rc);
  bp::Engine& e = game.engine();
  game.prefs().setString("IsGotWelcomeGift", "true");
  game.prefs().setInt("sv_ipreftutorial", 1);
  // The menu either way: through the boot scene (its framework objects stay), or on its own.
  game.start(withBoot ? std::string() : std::string("MenuScene"));
  e.advance(9.0);
  double best = 1e9;
  for (int round = 0; round < 3; ++round) {
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i)
      e.step();
    best = std::min(best, ms(t0, Clock::now()) * 1000.0 / frames);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  bp::log::setEcho(false);
  std::vector<double> proc, runtime, window, first, menu;
  for (int i = 0; i < runs; ++i) {
    bp::bench::ScratchDir data;
    const double p = processFirstFrame(data.path());
    if (p < 0) {
      std::fprintf(stderr, "bench_boot: the game did not run (no window?)\n");
      return 2;
    }
    proc.push_back(p);
    InProcess a = inProcess(false);
    InProcess b = inProcess(true);
    if (!a.ok || !b.ok) {
      std::fprintf(stderr, "bench_boot: %s\n", !a.ok ? "no window" : "the menu did not open");
      return 2;
    }
    runtime.push_back(a.runtime);
    window.push_back(a.window);
    first.push_back(a.firstFrame);
    menu.push_back(b.menu);
  }
  report("process start to first boot frame, and exit (baypark)", proc);
  report("in-process: runtime created (types, saved progress)", runtime);
  report("in-process: window and GL context", window);
  report("in-process: start to first drawn boot frame", first);
  report("second launch: start to interactive menu (shipped documents)", menu);
  std::printf("headless menu frame: %.1f us on its own, %.1f us with the boot objects kept alive\n",
              frameMicros(false, 600), frameMicros(true, 600));
  return 0;
}
