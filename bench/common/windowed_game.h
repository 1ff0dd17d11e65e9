#pragma once

// The game in a real window for the frame benchmarks (run under Xvfb with LP_NUM_THREADS=2):
//
//   bp::bench::WindowedGame window("bench_garage_frames");
//   if (!window.ok()) return 2;
//   if (!window.start("CarSelection")) return 1;
//   window.warmUp(60);
//   const bp::bench::FrameTimes t = window.measure(1200, [&](int i) { /* input */ });
//
// Every frame, measured or not, is one engine step followed by glFinish, so a frame's time is
// what a player waits for it.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/runtime.h"
#include "bench/common/scratch_dir.h"
#include "bench/render/cube_calibration.h"
#include "engine/render/renderer.h"

namespace bp::bench {

/// A game runtime in a 1280x720 window on its own empty data folder. Opening it measures and
/// prints the 200-cube calibration frame first (unless told not to), so every frame benchmark
/// reports its figures beside the same reference taken in the same run on the same window.
class WindowedGame {
 public:
  /// Opens the window with `rc` (its data folder and headless flag are set here) and prints the
  /// calibration frame when `calibrate`; on failure prints "<program>: <why>" to stderr and
  /// `ok()` is false.
  explicit WindowedGame(const char* program, baypark::RuntimeConfig rc = {}, bool calibrate = true)
      : program_(program), game_(configFor(data_, std::move(rc))) {
    std::string error;
    if (!game_.openWindow(error)) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      return;
    }
    if (calibrate) reportCubes(*game_.renderer(), measureCubes(*game_.renderer(), 300));
    ok_ = true;
  }

  bool ok() const { return ok_; }
  baypark::GameRuntime& game() { return game_; }
  bp::Engine& engine() { return game_.engine(); }
  bp::Renderer& renderer() { return *game_.renderer(); }

  /// Opens `scene`; false (after printing "<program>: scene ... did not open") when it fails.
  bool start(const std::string& scene) {
    if (game_.start(scene)) return true;
    std::fprintf(stderr, "%s: scene \"%s\" did not open\n", program_, scene.c_str());
    return false;
  }

  /// Runs `frames` frames of 1/60 s unmeasured: past a scene's opening animations.
  void warmUp(int frames) {
    for (int i = 0; i < frames; ++i)
      frame();
  }

  /// Runs `frames` measured frames of 1/60 s, calling `before(i)` ahead of frame i (input; not
  /// timed). Returns their times; passes() holds the mean time of each renderer pass.
  FrameTimes measure(int frames, const std::function<void(int)>& before = {}) {
    std::vector<double> ms, cpu;
    passes_ = {};
    for (int i = 0; i < frames; ++i) {
      if (before) before(i);
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = cpuMs();
      frame();
      cpu.push_back(cpuMs() - c0);
      ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      const bp::PassTimes& p = renderer().stats().passes;
      for (auto f : {&bp::PassTimes::gather, &bp::PassTimes::shadows, &bp::PassTimes::sky,
                     &bp::PassTimes::opaque, &bp::PassTimes::transparent, &bp::PassTimes::overlay,
                     &bp::PassTimes::swap})
        passes_.*f += p.*f / static_cast<float>(frames);
    }
    return summarise(ms, cpu);
  }
  /// Mean time of each renderer pass over the last measure() (milliseconds; filled only with
  /// BAYPARK_RENDER_PROFILE=1, when the renderer times its passes).
  const bp::PassTimes& passes() const { return passes_; }

 private:
  static baypark::RuntimeConfig configFor(const bp::bench::ScratchDir& data,
                                          baypark::RuntimeConfig rc) {
    rc.dataDir = data.path();
    rc.headless = false;
    return rc;
  }
  void frame() {
    game_.engine().step(1.0f / 60.0f);
    game_.renderer()->finish();
  }

  const char* program_;
  bp::bench::ScratchDir data_;  ///< removed with the benchmark's game
  baypark::GameRuntime game_;
  bool ok_ = false;
  bp::PassTimes passes_;
};

/// Prints the mean pass times `p` on a line of their own, below a benchmark's figures.
inline void reportPasses(const bp::PassTimes& p, const std::string& extra = "") {
  std::printf(
      "         passes (ms, waiting after each): gather %.2f  shadows %.2f  sky %.2f  "
      "opaque %.2f  transparent %.2f  overlay %.2f  swap %.2f%s\n",
      p.gather, p.shadows, p.sky, p.opaque, p.transparent, p.overlay, p.swap, extra.c_str());
}

}  // namespace bp::bench
