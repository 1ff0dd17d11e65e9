// A writer process killed with SIGKILL at random moments must never lose a write that Prefs had
// acknowledged. The writer reports each acknowledged write through a pipe right after the call
// returns; the parent kills it, reopens the store and checks every reported write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "engine/store/prefs.h"
#include "store_fixtures.h"

namespace bp {
namespace {

std::string keyOf(std::int32_t i) {
  return "progress." + std::to_string(i);
}
std::int32_t valueOf(std::int32_t i) {
  return i * 7 + 1;
}

// Child side: write from `first` on, report each acknowledged index. Never returns.
[[noreturn]] void runWriter(const std::string& dir, PrefsSync sync, std::int32_t first, int out) {
  alarm(20);  // an orphaned writer must not outlive a crashed parent for long
  Prefs prefs({.dataDir = dir, .log = [](std::string_view) {}, .sync = sync});
  if (!prefs.isPersistent()) _exit(3);
  for (std::int32_t i = first; i < first + 1000000; ++i) {
    const std::string key = keyOf(i);
    if (!prefs.setInt(key, valueOf(i))) _exit(4);
    if (!prefs.setInt("progress.last", i)) _exit(4);
    if (write(out, &i, sizeof i) != sizeof i) _exit(5);
  }
  _exit(0);
}

class PrefsKillTest : public ::testing::TestWithParam<PrefsSync> {};

TEST_P(PrefsKillTest, KilledWriterLosesNoAcknowledgedWrite) {
  test::TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 25000);

  std::int32_t next = 0;   // first index the next writer writes
  std::int64_t acked = 0;  // acknowledged writes over all rounds
  for (int round = 0; round < 60; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      runWriter(dir.str(), GetParam(), next, fds[1]);
    }
    close(fds[1]);
    // Every few rounds kill at once, while the writer is still opening the store.
    const int wait = round % 5 == 0 ? 0 : delayUs(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    kill(pid, SIGKILL);

    std::int32_t last = next - 1, got = 0;
    ssize_t n = 0;
    while ((n = read(fds[0], &got, sizeof got)) == sizeof got) {
      ASSERT_EQ(got, last + 1) << "writes are acknowledged in order";
      last = got;
      ++acked;
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0)
        << "writer failed with exit code " << WEXITSTATUS(status) << " in round " << round;

    test::LogCapture log;
    Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
    ASSERT_TRUE(prefs.isPersistent());
    ASSERT_TRUE(log.lines.empty()) << log.lines.front();
    for (std::int32_t i = 0; i <= last; ++i) {
      ASSERT_EQ(prefs.getInt(keyOf(i), -1), valueOf(i))
          << "acknowledged write " << i << " lost in round " << round << " (killed after " << wait
          << " us)";
    }
    if (last >= 0) {
      EXPECT_GE(prefs.getInt("progress.last", -1), last);
    }
    // At most the one write in flight when the kill landed may be there without an ack.
    EXPECT_FALSE(prefs.hasKey(keyOf(last + 2))) << "round " << round;
    next = last + 1;
  }
  EXPECT_GT(acked, 0) << "the writer never got a write through; the check above proved nothing";
}

INSTANTIATE_TEST_SUITE_P(SyncModes, PrefsKillTest,
                         ::testing::Values(PrefsSync::Full, PrefsSync::Normal),
                         [](const auto& info) {
                           return info.param == PrefsSync::Full ? "Full" : "Normal";
                         });

}  // namespace
}  // namespace bp
