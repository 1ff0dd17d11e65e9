// A store that cannot be written is still the player's: read-only folders, full disks and a
// hot rollback journal never hide the saved progress, and saving resumes when it can.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "engine/store/prefs.h"
#include "store_fixtures.h"

namespace bp {
namespace {

using test::LogCapture;
using test::readFile;
using test::TempDir;

// Makes `dir` and the files in it unwritable for this process, as a read-only folder or a
// store owned by someone else would be. Root ignores permission bits, so as root the process
// takes the effective user "nobody" (the real and saved users stay root, to come back).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& dir) : dir_(dir) {
    chmod(std::filesystem::path(dir).parent_path().c_str(), 0755);
    if (geteuid() == 0) {
      chmod(dir.c_str(), 0755);
      for (const auto& e : std::filesystem::directory_iterator(dir))
        chmod(e.path().c_str(), 0644);
      asNobody_ = seteuid(65534) == 0;
    } else {
      chmod(dir.c_str(), 0555);
    }
  }
  ~ReadOnlyFolder() { lift(); }
  /// Writing is allowed again.
  void lift() {
    if (asNobody_) asNobody_ = seteuid(0) != 0;
    chmod(dir_.c_str(), 0755);
  }

 private:
  std::string dir_;
  bool asNobody_ = false;
};

// Caps the size any file of this process may grow to (as a full disk would), until lifted.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cap = saved_;
    cap.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FullDisk() { lift(); }
  void lift() {
    if (lifted_) return;
    lifted_ = true;
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
  bool lifted_ = false;
};

PrefsOptions options(const std::string& dir, LogCapture& log) {
  return {.dataDir = dir, .log = log.fn(), .retrySeconds = 0};
}

void saveProgress(const std::string& dir, int money = 5000) {
  Prefs prefs({.dataDir = dir, .log = [](std::string_view) {}});
  ASSERT_TRUE(prefs.setInt("sv_iprefMoneyEarned", money));
  ASSERT_TRUE(prefs.setInt("sv_iprefLevels", 4));
  ASSERT_TRUE(prefs.setString("selectedCarName", "Red coupe"));
}

// What a player with unwritable progress gets: their progress, a reason, one log line.
void expectProgressReadButNotSaved(Prefs& prefs, const LogCapture& log) {
  EXPECT_FALSE(prefs.isPersistent());
  EXPECT_EQ(prefs.getInt("sv_iprefMoneyEarned"), 5000);
  EXPECT_EQ(prefs.getInt("sv_iprefLevels"), 4);
  EXPECT_EQ(prefs.getString("selectedCarName"), "Red coupe");
  EXPECT_FALSE(prefs.notSavedReason().empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.matching({"read and used", "will not be saved"}).size(), 1u) << log.lines[0];
}

enum class Leftover { Nothing, Wal };

class PrefsReadOnlyFolderTest : public ::testing::TestWithParam<Leftover> {};

TEST_P(PrefsReadOnlyFolderTest, ProgressIsReadAndUsedAndTheFileIsLeftAlone) {
  TempDir tmp;
  const std::string dir = tmp.sub("data");
  if (GetParam() == Leftover::Nothing) {
    saveProgress(dir);
  } else {
    // A game killed mid-run leaves its last writes in the WAL: copy the files while it runs.
    TempDir live;
    saveProgress(live.str(), 100);
    Prefs running({.dataDir = live.str(), .log = [](std::string_view) {}});
    ASSERT_TRUE(running.setInt("sv_iprefMoneyEarned", 5000));
    std::filesystem::create_directory(dir);
    for (const char* f : {"prefs.db", "prefs.db-wal", "prefs.db-shm"})
      std::filesystem::copy_file(live.sub(f), dir + "/" + f);
    ASSERT_GT(std::filesystem::file_size(dir + "/prefs.db-wal"), 0u);
  }
  const std::string before = readFile(dir + "/prefs.db");
  LogCapture log;
  {
    ReadOnlyFolder readOnly(dir);
    Prefs prefs(options(dir, log));
    expectProgressReadButNotSaved(prefs, log);
    EXPECT_TRUE(prefs.setInt("sv_iprefMoneyEarned", 5200)) << "the session goes on in memory";
    EXPECT_EQ(prefs.getInt("sv_iprefMoneyEarned"), 5200);
    EXPECT_FALSE(prefs.notSavedReason().empty());
  }
  EXPECT_TRUE(readFile(dir + "/prefs.db") == before) << "nothing of the player's was written";
  EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.db"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsReadOnlyFolderTest,
                         ::testing::Values(Leftover::Nothing, Leftover::Wal), [](const auto& info) {
                           return info.param == Leftover::Nothing ? "CleanStore"
                                                                  : "StoreWithItsWal";
                         });

TEST(PrefsReadOnlyFolderResumeTest, ChangesKeptInMemoryAreSavedOncePermissionReturns) {
  TempDir tmp;
  const std::string dir = tmp.sub("data");
  saveProgress(dir);
  LogCapture log;
  {
    ReadOnlyFolder readOnly(dir);
    Prefs prefs(options(dir, log));
    expectProgressReadButNotSaved(prefs, log);
    EXPECT_TRUE(prefs.setInt("sv_iprefMoneyEarned", 5200));
    EXPECT_TRUE(prefs.deleteKey("selectedCarName"));
    readOnly.lift();
    EXPECT_TRUE(prefs.setInt("sv_iprefLevels", 5));
    EXPECT_TRUE(prefs.isPersistent()) << log.lines.back();
    EXPECT_TRUE(prefs.notSavedReason().empty());
    EXPECT_EQ(log.matching({"can be written again", "2 change"}).size(), 1u) << log.lines.back();
  }
  Prefs reopened(options(dir, log));
  EXPECT_EQ(reopened.getInt("sv_iprefMoneyEarned"), 5200);
  EXPECT_EQ(reopened.getInt("sv_iprefLevels"), 5);
  EXPECT_FALSE(reopened.hasKey("selectedCarName"));
}

TEST(PrefsFullDiskTest, ProgressIsReadAtStartAndSavedWhenThereIsRoomAgain) {
  TempDir dir;
  saveProgress(dir.str());
  LogCapture log;
  {
    FullDisk full;
    Prefs prefs(options(dir.str(), log));
    expectProgressReadButNotSaved(prefs, log);
    EXPECT_TRUE(prefs.setInt("sv_iprefMoneyEarned", 6000));
    EXPECT_FALSE(prefs.isPersistent());
    full.lift();
    EXPECT_TRUE(prefs.setString("selectedCarName", "Blue truck"));
    EXPECT_TRUE(prefs.isPersistent());
    EXPECT_TRUE(prefs.notSavedReason().empty());
  }
  Prefs reopened(options(dir.str(), log));
  EXPECT_EQ(reopened.getInt("sv_iprefMoneyEarned"), 6000);
  EXPECT_EQ(reopened.getString("selectedCarName"), "Blue truck");
}

// Leaves `dir`/prefs.db in rollback-journal mode with a hot journal: a writer changed
// "sv_iprefMoneyEarned" to 1 in a transaction that spilled to the file, then died.
void leaveHotJournal(const std::string& dir) {
  const std::string db = dir + "/prefs.db";
  {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &c), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(c);
  }
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* c = nullptr;
    sqlite3_open(db.c_str(), &c);
    sqlite3_exec(c,
                 "PRAGMA cache_size=1; BEGIN;"
                 "UPDATE prefs SET value = 1 WHERE key = 'sv_iprefMoneyEarned';"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
                 "  INSERT INTO prefs SELECT 'junk' || i, 'text', hex(randomblob(500)) FROM n;",
                 nullptr, nullptr, nullptr);
    _exit(0);  // no commit, no rollback, no close
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_GT(std::filesystem::file_size(db + "-journal"), 0u);
}

TEST(PrefsHotJournalTest, TheJournalIsRolledBackAndTheProgressIsThere) {
  TempDir dir;
  saveProgress(dir.str());
  leaveHotJournal(dir.str());
  LogCapture log;
  {
    Prefs prefs(options(dir.str(), log));
    EXPECT_TRUE(prefs.isPersistent()) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(prefs.getInt("sv_iprefMoneyEarned"), 5000);
    EXPECT_FALSE(prefs.hasKey("junk1"));
    EXPECT_TRUE(prefs.setInt("sv_iprefLevels", 6));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.sub("prefs.db-journal")));
  Prefs reopened(options(dir.str(), log));
  EXPECT_EQ(reopened.getInt("sv_iprefLevels"), 6);
}

TEST(PrefsHotJournalTest, InAReadOnlyFolderTheProgressIsReadWithoutTouchingIt) {
  TempDir tmp;
  const std::string dir = tmp.sub("data");
  saveProgress(dir);
  leaveHotJournal(dir);
  const std::string journal = readFile(dir + "/prefs.db-journal");
  LogCapture log;
  {
    ReadOnlyFolder readOnly(dir);
    Prefs prefs(options(dir, log));
    expectProgressReadButNotSaved(prefs, log);
    EXPECT_FALSE(prefs.hasKey("junk1"));
  }
  EXPECT_TRUE(readFile(dir + "/prefs.db-journal") == journal);
}

// A hot journal beside a store file that is write-protected (the folder itself is writable): the
// progress is read from a private copy, which SQLite must be able to roll back.
TEST(PrefsHotJournalTest, BesideAWriteProtectedStoreFileTheProgressIsRead) {
  TempDir tmp;
  const std::string dir = tmp.sub("data");
  saveProgress(dir);
  leaveHotJournal(dir);
  chmod((dir + "/prefs.db").c_str(), 0444);
  chmod((dir + "/prefs.db-journal").c_str(), 0644);
  chmod(dir.c_str(), 0777);
  chmod(tmp.str().c_str(), 0755);
  const bool asNobody = geteuid() != 0 || seteuid(65534) == 0;
  ASSERT_TRUE(asNobody);
  LogCapture log;
  {
    Prefs prefs(options(dir, log));
    expectProgressReadButNotSaved(prefs, log);
  }
  if (getuid() == 0) ASSERT_EQ(seteuid(0), 0);
}

// Commands that only look (`baypark prefs list`, `get`) change nothing on disk, whatever they
// find: a damaged store is reported, never moved aside or replaced.
TEST(PrefsLookOnlyTest, ADamagedStoreIsReportedAndLeftAsItIs) {
  TempDir tmp;
  const std::string dir = tmp.str();
  test::writeFile(dir + "/prefs.db", std::string(8192, 'x'));
  LogCapture log;
  Prefs prefs({.dataDir = dir, .log = log.fn(), .lookOnly = true});
  EXPECT_NE(prefs.unreadableReason().find("prefs.db is damaged or unreadable"), std::string::npos)
      << prefs.unreadableReason();
  EXPECT_TRUE(prefs.entries().empty());
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files.push_back(e.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"prefs.db"}) << "nothing moved aside or created";
  EXPECT_EQ(readFile(dir + "/prefs.db"), std::string(8192, 'x'));
}

TEST(PrefsLookOnlyTest, AStoreThatDoesNotExistIsNotCreated) {
  TempDir tmp;
  LogCapture log;
  const std::string dir = tmp.sub("never/made");
  Prefs prefs({.dataDir = dir, .log = log.fn(), .createIfMissing = false});
  EXPECT_TRUE(prefs.entries().empty());
  EXPECT_FALSE(prefs.hasKey("cash"));
  EXPECT_TRUE(prefs.deleteKey("cash"));
  EXPECT_FALSE(std::filesystem::exists(tmp.sub("never")));
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace bp
