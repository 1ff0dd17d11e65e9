// Core costs: loading a large scene from JSON, and an empty frame of many updating objects.
//   build/bench/core/bench_core
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// A component with almost no work of its own: update() only counts and never reads speed, which is
// there to give the scene loader a field to fill.
class Spinner : public bp::Component {
 public:
  float speed = 90.0f;  // degrees per second
  int count = 0;
  static void describe(bp::TypeBuilder<Spinner>& t) { t.field("speed", &Spinner::speed); }

 protected:
  void update() override { ++count; }
};

// A scene file of `n` objects in groups of 10 under 500 parents, each with one component and
// a reference to its parent.
std::string writeScene(int n) {
  const auto dir = std::filesystem::temp_directory_path() / "baypark-bench-core";
  std::filesystem::create_directories(dir / "scenes");
  nlohmann::json objects = nlohmann::json::array();
  // Each group is one parent and nine children, so 5000 gives 500 groups and 5000 objects. The
  // division drops a remainder: 5004 would also write 5000.
  for (int g = 0; g < n / 10; ++g) {
    nlohmann::json parent = {{"name", fmt::format("Group{}", g)},
                             {"position", {g * 1.0, 0, 0}},
                             {"children", nlohmann::json::array()}};
    for (int i = 0; i < 9; ++i)
      parent["children"].push_back({{"name", fmt::format("Item{}", i)},
                                    {"position", {0, i * 0.5, 0}},
                                    {"rotation", {0, i * 10.0, 0}},
                                    {"components", {{{"type", "Spinner"}, {"speed", 45.0 + i}}}}});
    parent["components"] = {{{"type", "Spinner"}}};
    objects.push_back(parent);
  }
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the caller loads it.
  std::ofstream(dir / "scenes" / "Big.json") << nlohmann::json{{"objects", objects}}.dump();
  return dir.string();
}

void BM_LoadScene5000Objects(benchmark::State& state) {
  bp::log::setEcho(false);
  const std::string dir = writeScene(5000);
  bp::Engine engine(bp::EngineConfig{dir});
  // Registered before the load because the scene file names its components by the string
  // "Spinner". Writing the file and this setup stay outside the timed loop.
  engine.types().add<Spinner>("Spinner");
  engine.addSceneFolder(dir + "/scenes");
  for (auto _ : state) {
    if (!engine.loadScene("Big")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(engine.activeScene().objectCount());
  }
  state.counters["objects"] = static_cast<double>(engine.activeScene().objectCount());
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame1000Objects(benchmark::State& state) {
  bp::Engine engine(bp::EngineConfig{});
  bp::Scene& s = engine.activeScene();
  for (int i = 0; i < 1000; ++i)
    s.createObject(fmt::format("O{}", i)).addComponent<Spinner>();
  // One frame runs untimed, so work done only on the objects' first frame stays out of the figure.
  engine.step();
  for (auto _ : state)
    engine.step();
}
BENCHMARK(BM_EmptyFrame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
