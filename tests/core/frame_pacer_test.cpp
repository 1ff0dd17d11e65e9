// FramePacer turns real time into whole frames of the headless frame step and draws only the
// last frame of each tick, so a window plays the frames a headless run plays.
#include "engine/core/frame_pacer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"

namespace bp {
namespace {

/// Counts the frames that ran and the ones that were drawn.
class FrameCounter : public EngineSystem {
 public:
  int begun = 0;
  int drawn = 0;
  void beginFrame() override { ++begun; }
  void render() override { ++drawn; }
};

struct Case {
  const char* name;
  std::vector<double> ticks;  // real seconds of each tick
  int frames;                 // frames run in all
  int drawn;                  // frames drawn in all
  double unscaledTime;        // game time afterwards
};

class FramePacerCases : public ::testing::TestWithParam<Case> {};

TEST_P(FramePacerCases, RunsWholeFramesOfTheHeadlessStepAndDrawsTheLastOfEachTick) {
  const Case& c = GetParam();
  EngineConfig config;
  config.headless = false;  // render hooks run (there is no window: nothing is drawn)
  Engine engine(config);
  auto& counter = engine.addSystem(std::make_unique<FrameCounter>());
  FramePacer pacer(engine);
  for (double t : c.ticks)
    pacer.tick(t);
  EXPECT_EQ(counter.begun, c.frames) << c.name;
  EXPECT_EQ(counter.drawn, c.drawn) << c.name;
  EXPECT_NEAR(engine.time().unscaledTime, c.unscaledTime, 1e-5) << c.name;
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, c.frames ? 1.0f / 60.0f : 0.0f) << c.name;
}

constexpr double kFrame = 1.0 / 60.0;

INSTANTIATE_TEST_SUITE_P(
    Ticks, FramePacerCases,
    ::testing::Values(
        Case{"a frame a tick", {kFrame, kFrame, kFrame}, 3, 3, 3 * kFrame},
        Case{"a fast display waits for a whole frame",
             {kFrame / 2, kFrame / 2, kFrame / 2},
             1,
             1,
             kFrame},
        Case{"a slow frame runs four frames, draws one", {4 * kFrame}, 4, 1, 4 * kFrame},
        Case{"uneven ticks keep the remainder", {1.5 * kFrame, 1.5 * kFrame}, 3, 2, 3 * kFrame},
        Case{"a stall runs at most eight frames",
             {2.0},
             FramePacer::kMaxFramesPerTick,
             1,
             FramePacer::kMaxFramesPerTick* kFrame},
        Case{"time does not run backwards", {-1.0, kFrame}, 1, 1, kFrame}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ' || ch == ',') ch = '_';
      return n;
    });

}  // namespace
}  // namespace bp
