// Loading an input script: a script of wait lines costs about as much as one of as many log
// lines (each wait ends a section, and the checks of the sections are one pass).
//   build/bench/input/bench_input_script
// Arguments: the number of lines (50,000 and 200,000; the larger stays under the 4 MiB cap).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/common/scratch_dir.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"

namespace {

void load(benchmark::State& state, const char* line) {
  bp::log::setEcho(false);
  bp::bench::ScratchDir dir;
  const std::string file = dir.path() + "/script.txt";
  {
    std::ofstream out(file);
    for (int64_t i = 0; i < state.range(0); ++i)
      out << line;
  }
  for (auto _ : state) {
    bp::InputScript s = bp::InputScript::load(file);
    if (!s.ok()) state.SkipWithError(s.error.c_str());
    benchmark::DoNotOptimize(s.actions.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadLogLines(benchmark::State& state) {
  load(state, "0 log line\n");
}
void BM_LoadWaitLines(benchmark::State& state) {
  load(state, "0 wait 1 scene A\n");
}

BENCHMARK(BM_LoadLogLines)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWaitLines)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
