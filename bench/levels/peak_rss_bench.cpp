// Peak resident memory of a windowed level beside a bare window, each in a process of its own
// (peak RSS is a process's whole life): the bare window is the engine's own SDL2 window and GL
// context, cleared and shown for 120 frames; a level is the game started as `baypark --level N`
// starts it, driven by the level's committed script until 2 s after its result card.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" env LP_NUM_THREADS=2
//       build/bench/levels/bench_peak_rss [level ...]   (one command line; default: 1 11 18 25)
//
// Prints each one's peak RSS (VmHWM) in MiB and its ratio to the bare window's; the goal is at
// most 1.6 times. `bench_peak_rss --bare` and `bench_peak_rss --level N` are the children: each
// prints "peak_rss_kib <n>". Exits 2 when no window can be opened, 1 when a child fails.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "bench/common/windowed_game.h"
#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/window.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_types.h"
#include "game/gameplay/level_start.h"
#include "tools/levels/level_plans.h"

namespace {

// VmHWM of this process, KiB (0 when /proc cannot tell).
long peakRssKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

int bare() {
  std::string error;
  auto window = bp::Window::open({.title = "bench_peak_rss", .width = 1280, .height = 720}, error);
  if (!window) {
    std::fprintf(stderr, "bench_peak_rss: %s\n", error.c_str());
    return 2;
  }
  for (int i = 0; i < 120; ++i) {
    bp::gl::ClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    bp::gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->swap();
    bp::gl::Finish();
  }
  std::printf("peak_rss_kib %ld\n", peakRssKib());
  return 0;
}

int level(const std::string& name) {
  for (const auto& plan : bp::levels::levelPlans()) {
    const std::string planName = plan.scene == "Game_Theme_1"
                                     ? std::to_string(plan.level)
                                     : plan.scene + "/" + std::to_string(plan.level);
    if (planName != name) continue;
    baypark::RuntimeConfig rc;
    rc.scriptFile = std::string(BAYPARK_ASSET_DIR "/") + plan.script;
    bp::bench::WindowedGame window("bench_peak_rss", rc, /*calibrate=*/false);
    if (!window.ok()) return 2;
    baypark::GameRuntime& game = window.game();
    bp::TypeRegistry& types = game.engine().types();
    if (!types.find("CameraTouchMovementControl")) registerCameraTypes(types);
    game.prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    LevelStart start{
        .level = std::to_string(plan.level), .car = std::to_string(plan.car), .scene = plan.scene};
    std::string error;
    if (!startLevel(game.engine(), start, error)) {
      std::fprintf(stderr, "bench_peak_rss: %s\n", error.c_str());
      return 1;
    }
    const StaticVariables& sv = game.state();
    double resultAt = -1;
    while (game.engine().time().unscaledTime < 150.0) {
      window.measure(1);
      const double now = game.engine().time().unscaledTime;
      const bool over = sv.enum_GameState == e_GameState::LevelComplete ||
                        sv.enum_GameState == e_GameState::LevelFail;
      if (over && resultAt < 0) resultAt = now;
      if (resultAt >= 0 && now - resultAt >= 2.0) break;
    }
    std::printf("peak_rss_kib %ld\n", peakRssKib());
    return 0;
  }
  std::fprintf(stderr, "bench_peak_rss: no level \"%s\"\n", name.c_str());
  return 1;
}

// Runs this program with `args` and returns the peak it prints (KiB), or -1.
long child(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const auto at = text.find("peak_rss_kib ");
  return at == std::string::npos ? -1 : std::atol(text.c_str() + at + 13);
}

}  // namespace

int main(int argc, char** argv) {
  bp::log::setEcho(true, bp::LogLevel::Error);
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return bare();
  if (argc > 2 && std::strcmp(argv[1], "--level") == 0) return level(argv[2]);
  std::vector<std::string> which;
  for (int i = 1; i < argc; ++i)
    which.push_back(argv[i]);
  if (which.empty()) which = {"1", "11", "18", "25"};
  const long anchor = child({"--bare"});
  if (anchor <= 0) {
    std::fprintf(stderr, "bench_peak_rss: the bare window did not run\n");
    return 2;
  }
  std::printf("%-18s %9.1f MiB\n", "bare window", static_cast<double>(anchor) / 1024.0);
  int failed = 0;
  for (const std::string& name : which) {
    const long kib = child({"--level", name});
    if (kib <= 0) {
      std::printf("level %-12s did not run\n", name.c_str());
      ++failed;
      continue;
    }
    std::printf("level %-12s %9.1f MiB  %.2f x the bare window\n", name.c_str(),
                static_cast<double>(kib) / 1024.0,
                static_cast<double>(kib) / static_cast<double>(anchor));
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}
