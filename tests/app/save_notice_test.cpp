// The player hears once, on screen, that progress is not being saved.
#include "app/save_notice.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include "engine/platform/toasts.h"
#include "tests/common/game_harness.h"
#include "tests/common/temp_dir.h"

namespace {

using bp::testing::GameHarness;
using bp::testing::TempDir;

// The notice's text on screen now, or "" when none is up.
std::string noticeOnScreen(GameHarness& game) {
  for (const std::string& t : game.engine().service<bp::Toasts>()->visible())
    if (t == baypark::SaveNotice::kText) return t;
  return {};
}

TEST(SaveNotice, AnUnusableDataFolderIsToldOnceAtStart) {
  TempDir dir;
  dir.write("afile", "in the way");
  // The parent of this data folder is a plain file, so the folder cannot be created.
  GameHarness game({.dataDir = dir.file("afile/data")});
  ASSERT_TRUE(game.open("LoadScene"));
  game.frames(1);
  EXPECT_EQ(noticeOnScreen(game), baypark::SaveNotice::kText);
  game.advance(3.0);
  EXPECT_EQ(noticeOnScreen(game), baypark::SaveNotice::kText) << "up long enough to read";
  // With the 3 s already run, this passes the notice's full display time.
  game.advance(baypark::SaveNotice::kSeconds);
  EXPECT_EQ(noticeOnScreen(game), "");
  EXPECT_TRUE(game.prefs().setInt("sv_iprefMoneyEarned", 10));
  game.advance(1.0);
  EXPECT_EQ(noticeOnScreen(game), "") << "once a run";
  // The history also holds notices that have gone, so it would reveal a second copy that looking
  // at the screen could miss.
  const auto& all = game.engine().service<bp::Toasts>()->history();
  EXPECT_EQ(std::count(all.begin(), all.end(), baypark::SaveNotice::kText), 1);
}

TEST(SaveNotice, AWriteThatFailsMidRunIsToldThen) {
  GameHarness game;
  ASSERT_TRUE(game.open("LoadScene"));
  game.frames(2);
  EXPECT_EQ(noticeOnScreen(game), "") << "nothing to tell while saving works";
  // Anything still waiting is written first, so the write below is the one that meets the limit.
  ASSERT_TRUE(game.prefs().flush());
  {
    // A full disk: no file of the process may grow.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Exceeding the limit raises this signal, whose default action ends the process. Ignored, the
    // write simply fails.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cap = saved;
    // Lowers only the soft limit, because an ordinary process could not raise a lowered hard limit
    // again.
    cap.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &cap);
    EXPECT_FALSE(game.prefs().setInt("sv_iprefMoneyEarned", 10));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  }
  game.frames(1);
  EXPECT_EQ(noticeOnScreen(game), baypark::SaveNotice::kText);
}

}  // namespace
