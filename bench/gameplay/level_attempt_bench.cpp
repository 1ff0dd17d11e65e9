// A whole level attempt run headless: TimerFixture level 1 driven by its input script (start,
// route, two bays, completion at about 18 s), then left running, 60 simulated seconds in all.
// The goal is at least 300 times real time; "realtime" reports the factor (simulated seconds per
// second of wall time).
//   build/bench/gameplay/bench_level_attempt
#include <benchmark/benchmark.h>

#include "app/runtime.h"
#include "engine/core/log.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"

namespace {

constexpr double kSimulatedSeconds = 60.0;

std::unique_ptr<baypark::GameRuntime> newAttempt() {
  baypark::RuntimeConfig rc;
  rc.inMemoryPrefs = true;
  rc.headless = true;
  rc.sceneFolders = {BAYPARK_TEST_DIR "/fixtures"};
  rc.scriptFile = BAYPARK_TEST_DIR "/scripts/timer_two_bays.txt";
  auto game = std::make_unique<baypark::GameRuntime>(rc);
  game->prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  game->state().sv_ilevelSelected = 1;
  if (!game->start("TimerFixture")) return nullptr;
  return game;
}

void BM_LevelAttempt(benchmark::State& state) {
  bp::log::setEcho(false);
  bool completed = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = newAttempt();
    if (!game) {
      state.SkipWithError("TimerFixture did not open");
      break;
    }
    state.ResumeTiming();
    game->engine().advance(kSimulatedSeconds);
    state.PauseTiming();
    completed = completed && game->state().enum_GameState == e_GameState::LevelComplete;
    game.reset();
    state.ResumeTiming();
  }
  if (!completed) state.SkipWithError("the scripted drive did not complete the level");
  state.counters["realtime"] = benchmark::Counter(
      kSimulatedSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  bp::log::setEcho(true);
}
BENCHMARK(BM_LevelAttempt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
