// The frame benchmarks' yardstick: 200 lit cubes in 200 draw calls with plain GL (no shadows, no
// UI), independent of the renderer's own shaders, drawn in the benchmark's own window. On an idle
// machine with LP_NUM_THREADS=2 under Xvfb/llvmpipe it costs p50 11.6 ms / p99 16.4 ms at
// 1280×720; slower figures mean a busy machine, so every frame benchmark prints it beside its
// own figures from the same run.
#pragma once

#include <vector>

namespace bp {
class Renderer;
}

namespace bp::bench {

/// Frame times of a run (milliseconds).
struct FrameTimes {
  double p50 = 0, p99 = 0, max = 0;
  /// Processor time of all threads per frame (p50): what the frame costs without waiting for
  /// other programs on a busy machine.
  double cpu50 = 0;
};

/// Processor time of the whole process (milliseconds).
double cpuMs();
/// p50, p99 and max of `ms` and the p50 of `cpu` (both are sorted).
FrameTimes summarise(std::vector<double>& ms, std::vector<double>& cpu);

/// Draws the 200 cubes `frames` times (after 30 unmeasured frames), each with glFinish.
FrameTimes measureCubes(Renderer& r, int frames);
/// Prints the calibration line ("cubes ... p50 ... p99 ...").
void reportCubes(Renderer& r, const FrameTimes& t);

}  // namespace bp::bench
