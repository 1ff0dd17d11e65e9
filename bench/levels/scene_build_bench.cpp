// Building the game's largest scenes from their files, as every scene change does: read and
// parse the scene and its prefabs, create the objects and components, read every field, resolve
// the references (nothing wakes up). The gameplay scene holds all 25 levels and the twenty cars,
// so its build is most of what opening a level costs, after the loading screen and on a Retry.
//
//   build/bench/levels/bench_scene_builds
#include <benchmark/benchmark.h>

#include <string>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

void BM_BuildScene(benchmark::State& state, const char* name) {
  bp::log::setEcho(false);
  bp::Engine engine(bp::EngineConfig{baypark::defaultAssetDir()});
  baypark::registerAllTypes(engine.types());
  size_t objects = 0;
  for (auto _ : state) {
    std::string error;
    auto scene = engine.buildSceneAhead(name, error);
    if (!scene) {
      state.SkipWithError(error.c_str());
      return;
    }
    objects = scene->objectCount();
    state.PauseTiming();  // the scene's destruction is not part of its build
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}

BENCHMARK_CAPTURE(BM_BuildScene, Game_Theme_1, "Game_Theme_1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildScene, Game_Theme_2, "Game_Theme_2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildScene, CarSelection, "CarSelection")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildScene, LevelSelection, "LevelSelection")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
