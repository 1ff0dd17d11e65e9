// bench_store: what a Prefs write costs on the main thread, next to saving the same value to a
// plain file with fsync, and what a read costs from the cache versus asking SQLite.
//
// Files go to $BAYPARK_BENCH_DIR if set, else to a scratch folder in the working directory (run
// it from a build folder on the disk the game will use: a tmpfs makes fsync free).
// Per-call latencies are reported as counters p50_us / p99_us / max_us.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string& benchRoot() {
  static const std::string root = [] {
    if (const char* dir = std::getenv("BAYPARK_BENCH_DIR"); dir && *dir) return std::string(dir);
    std::string pattern = (fs::current_path() / "bench-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return root;
}

// A fresh, empty folder for one benchmark.
std::string freshDir(const std::string& name) {
  const std::string dir = benchRoot() + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs `call` once per iteration, timing each call, and reports its latency percentiles;
// `between` is a pause after each call, not timed.
template <typename Call>
void timeEachCall(benchmark::State& state, Call&& call,
                  std::chrono::microseconds between = std::chrono::microseconds(0)) {
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  std::int64_t i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    call(i++);
    const std::chrono::duration<double> took = Clock::now() - start;
    state.SetIterationTime(took.count());
    us.push_back(took.count() * 1e6);
    if (between.count() > 0) std::this_thread::sleep_for(between);
  }
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) {
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(us.size())));
    return us[std::min(us.size() - 1, rank == 0 ? 0 : rank - 1)];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = us.back();
}

void BM_PrefsSetInt(benchmark::State& state) {
  const auto sync = state.range(0) == 0 ? bp::PrefsSync::Full : bp::PrefsSync::Normal;
  bp::Prefs prefs({.dataDir = freshDir("set"), .sync = sync});
  for (int k = 0; k < 200; ++k)
    prefs.setInt("level." + std::to_string(k) + ".stars", k % 4);
  timeEachCall(state, [&](std::int64_t i) {
    if (!prefs.setInt("cash", static_cast<std::int32_t>(i))) state.SkipWithError("write failed");
  });
  state.SetLabel(sync == bp::PrefsSync::Full ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_PrefsSetInt)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3000);

// The same writes at the pace of play (a pause between two), so that the store's checkpoint
// thread copies the log back between them, as it does in the game: what a commit costs the main
// thread when nothing else of the store runs on it.
void BM_PrefsSetIntPaced(benchmark::State& state) {
  const auto sync = state.range(0) == 0 ? bp::PrefsSync::Full : bp::PrefsSync::Normal;
  bp::Prefs prefs({.dataDir = freshDir("paced"), .sync = sync});
  for (int k = 0; k < 200; ++k)
    prefs.setInt("level." + std::to_string(k) + ".stars", k % 4);
  timeEachCall(
      state,
      [&](std::int64_t i) {
        if (!prefs.setInt("cash", static_cast<std::int32_t>(i)))
          state.SkipWithError("write failed");
      },
      std::chrono::microseconds(500));
  state.SetLabel(sync == bp::PrefsSync::Full ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_PrefsSetIntPaced)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3000);

// The plain alternative: rewrite one small file with the same data and fsync it.
void BM_FileSaveFsync(benchmark::State& state) {
  const std::string file = freshDir("file") + "/cash.txt";
  timeEachCall(state, [&](std::int64_t i) {
    const std::string data = "cash=" + std::to_string(i) + "\n";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) ||
        ::fsync(fd) != 0) {
      state.SkipWithError("file save failed");
    }
    if (fd >= 0) ::close(fd);
  });
}
BENCHMARK(BM_FileSaveFsync)->UseManualTime()->Iterations(3000);

// What a crash-safe plain-file save really needs: temp file, fsync, rename, fsync the folder.
void BM_FileSaveAtomic(benchmark::State& state) {
  const std::string dir = freshDir("atomic");
  const std::string file = dir + "/cash.txt", temp = file + ".tmp";
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  timeEachCall(state, [&](std::int64_t i) {
    const std::string data = "cash=" + std::to_string(i) + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = fd >= 0 &&
              ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()) &&
              ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0 && ::fsync(dirFd) == 0;
    if (!ok) state.SkipWithError("file save failed");
  });
  ::close(dirFd);
}
BENCHMARK(BM_FileSaveAtomic)->UseManualTime()->Iterations(3000);

constexpr int kReadKeys = 1000;

std::string fillForReads() {
  const std::string dir = freshDir("read");
  bp::Prefs prefs({.dataDir = dir, .sync = bp::PrefsSync::Normal});
  for (int k = 0; k < kReadKeys; ++k)
    prefs.setInt("level." + std::to_string(k) + ".stars", k % 4);
  return dir;
}

// Reads as the game does them: from the cache Prefs keeps.
void BM_PrefsGetInt(benchmark::State& state) {
  bp::Prefs prefs({.dataDir = fillForReads()});
  std::vector<std::string> keys;
  for (int k = 0; k < kReadKeys; ++k)
    keys.push_back("level." + std::to_string(k) + ".stars");
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(prefs.getInt(keys[i++ % keys.size()]));
  }
}
BENCHMARK(BM_PrefsGetInt);

// The same reads asked of SQLite directly, with a prepared statement (what a cache saves).
void BM_SqliteSelectInt(benchmark::State& state) {
  const std::string dir = fillForReads();
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir + "/prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr);
  std::vector<std::string> keys;
  for (int k = 0; k < kReadKeys; ++k)
    keys.push_back("level." + std::to_string(k) + ".stars");
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& key = keys[i++ % keys.size()];
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}
BENCHMARK(BM_SqliteSelectInt);

// Start-up cost: opening a store of kReadKeys keys (validation and loading the cache).
void BM_PrefsOpen(benchmark::State& state) {
  const std::string dir = fillForReads();
  timeEachCall(state, [&](std::int64_t) { benchmark::DoNotOptimize(bp::Prefs({.dataDir = dir})); });
}
BENCHMARK(BM_PrefsOpen)->UseManualTime()->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!std::getenv("BAYPARK_BENCH_DIR")) {
    std::error_code ec;
    fs::remove_all(benchRoot(), ec);
  }
  return 0;
}
