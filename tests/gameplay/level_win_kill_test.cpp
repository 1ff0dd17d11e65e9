// A level win is one store transaction: the game killed with SIGKILL at any moment while it
// saves a win never leaves the award without the stars, nor the stars without the next level
// unlocked. The parent opens the shipped level 1 once and plays it up to the moment of winning;
// each round forks a child that points the running game at the round's own saved progress and
// completes the level, and the parent kills it after a random wait in a window that follows
// how long a win takes on this machine, and then reads what was saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/store/prefs.h"
#include "game/core/cash.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "tests/common/game_harness.h"
#include "tests/common/temp_dir.h"

namespace bp::test {
namespace {

using SV = StaticVariables;
constexpr int kStartCash = 1000;

/// The child: the running level saves into `dir` from now on; one byte down `ready` just
/// before the win, one after it.
[[noreturn]] void win(testing::GameHarness& game, const std::string& dir, int ready) {
  alarm(10);  // an orphaned child must not outlive a crashed parent for long
  Prefs prefs({.dataDir = dir, .log = [](std::string_view) {}});
  game.engine().provide<Prefs>(&prefs);
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(5);
  GameManager::staticscript->LevelComplete();
  if (write(ready, &byte, 1) != 1) _exit(5);
  _exit(0);
}

TEST(LevelWinKill, AKilledWinSavesTheAwardStarsAndUnlockTogetherOrNotAtAll) {
  testing::GameHarness game;
  game.prefs().setInt(SV::sv_ipreftutorial, 1);
  game.state().sv_ilevelSelected = 1;
  ASSERT_TRUE(game.open("Game_Theme_1")) << game.log().text();
  ASSERT_TRUE(game.advanceUntil(
      [&] { return game.state().enum_GameState == e_GameState::Gameplay; }, 10.0));
  ASSERT_TRUE(GameManager::staticscript);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // The first kills fall anywhere from the win's start to its end, as long as a win takes
  // on this machine (measured on children left to finish; the quickest of three).
  const auto timeWinUs = [&] {
    testing::TempDir dir;
    {
      Prefs prefs({.dataDir = dir.path(), .log = [](std::string_view) {}});
      EXPECT_TRUE(prefs.writeAll({{SV::sv_iprefMoneyEarned, kStartCash},
                                  {SV::sv_iprefLevels, 1},
                                  {SV::sv_ipreftutorial, 1}}));
    }
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      win(game, dir.path(), fds[1]);
    }
    close(fds[1]);
    char byte = 0;
    EXPECT_EQ(read(fds[0], &byte, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read(fds[0], &byte, 1), 1);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<int>(std::clamp<long long>(us, 50, 20000));
  };
  const int winUs = std::min({timeWinUs(), timeWinUs(), timeWinUs()});
  // The window follows the machine's load as the rounds go: it shrinks after a round whose win
  // was saved and grows after one that was not, so about half the kills land before the commit
  // and half after it, however fast the machine is at the moment.
  double windowUs = winUs;
  const int award = static_cast<int>(LevelCashAward(1));
  int killedMidway = 0, saved = 0;
  constexpr int kRounds = 240;
  for (int round = 0; round < kRounds; ++round) {
    testing::TempDir dir;
    {
      Prefs prefs({.dataDir = dir.path(), .log = [](std::string_view) {}});
      ASSERT_TRUE(prefs.writeAll({{SV::sv_iprefMoneyEarned, kStartCash},
                                  {SV::sv_iprefLevels, 1},
                                  {SV::sv_ipreftutorial, 1}}));
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      win(game, dir.path(), fds[1]);
    }
    close(fds[1]);
    char byte = 0;
    ASSERT_EQ(read(fds[0], &byte, 1), 1) << "the child did not start in round " << round;
    const int wait = std::uniform_int_distribution<int>(0, static_cast<int>(windowUs))(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    kill(pid, SIGKILL);
    const bool acked = read(fds[0], &byte, 1) == 1;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0)
        << "the win failed with exit code " << WEXITSTATUS(status) << " in round " << round;
    if (WIFSIGNALED(status) && !acked) ++killedMidway;

    Prefs prefs({.dataDir = dir.path(), .log = [](std::string_view) {}});
    const int cash = prefs.getInt(SV::sv_iprefMoneyEarned);
    const int stars = prefs.getInt(SV::LevelStarsKey(1));
    const int levels = prefs.getInt(SV::sv_iprefLevels);
    const bool won = cash == kStartCash + award;
    ASSERT_TRUE(won || cash == kStartCash) << "cash " << cash << ", round " << round;
    ASSERT_EQ(stars > 0, won) << "stars " << stars << " with cash " << cash << ", round " << round
                              << " (killed after " << wait << " us)";
    ASSERT_EQ(levels, won ? 2 : 1) << "next level with cash " << cash << ", round " << round
                                   << " (killed after " << wait << " us)";
    if (acked) {
      ASSERT_TRUE(won) << "a win the game finished was lost, round " << round;
    }
    saved += won;
    windowUs = std::clamp(windowUs * (won ? 0.9 : 1.1), 20.0, 50000.0);
  }
  RecordProperty("rounds", kRounds);
  RecordProperty("win_us", winUs);
  RecordProperty("killed_mid_win", killedMidway);
  RecordProperty("wins_saved", saved);
  EXPECT_GT(killedMidway, kRounds / 4) << "too few kills landed while the win was saved";
  EXPECT_GT(saved, 0) << "no kill landed after the win's commit";
}

}  // namespace
}  // namespace bp::test
