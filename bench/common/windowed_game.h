#pragma once

// The game in a real window for the frame benchmarks (run under Xvfb with LP_NUM_THREADS=2).

#include <cstdio>
#include <string>

#include "app/runtime.h"
#include "bench/render/cube_calibration.h"
#include "tests/common/temp_dir.h"

namespace bp::bench {

/// A game runtime in a 1280x720 window on its own empty data folder. Opening it measures and
/// prints the 200-cube calibration frame first, so every frame benchmark reports its figures
/// beside the same reference taken in the same run on the same window.
class WindowedGame {
 public:
  /// Opens the window and prints the calibration frame; on failure prints "<program>: <why>"
  /// to stderr and `ok()` is false.
  explicit WindowedGame(const char* program) : game_(configFor(data_)) {
    std::string error;
    if (!game_.openWindow(error)) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      return;
    }
    reportCubes(*game_.renderer(), measureCubes(*game_.renderer(), 300));
    ok_ = true;
  }

  bool ok() const { return ok_; }
  baypark::GameRuntime& game() { return game_; }
  bp::Renderer& renderer() { return *game_.renderer(); }

 private:
  static baypark::RuntimeConfig configFor(const bp::testing::TempDir& data) {
    baypark::RuntimeConfig rc;
    rc.dataDir = data.path();
    rc.headless = false;
    return rc;
  }

  bp::testing::TempDir data_;  ///< removed with the benchmark's game
  baypark::GameRuntime game_;
  bool ok_ = false;
};

}  // namespace bp::bench
