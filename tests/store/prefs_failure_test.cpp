// What Prefs does when the disk lets it down: damaged files, unusable folders, failing writes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <random>

#include "engine/store/prefs.h"
#include "store_fixtures.h"

namespace bp {
namespace {

using test::LogCapture;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Damages or blocks a store's files, opens Prefs on them, and checks what survives, what is logged
// and what later calls return. The damage cases make a bad prefs.db from raw bytes, plain SQL or a
// store filled and then cut, and one parameterised test takes each through opening, writing and
// reopening. The other tests cover repeated damage, an unusable folder, writes under a file size
// cap and a WAL left by a child process that exits without closing. A Prefs has to be destroyed
// before its files are compared or its folder is opened again, hence the inner scopes.
std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (auto& c : out)
    c = static_cast<char>(rng());
  return out;
}

// Runs the statements over a plain SQLite connection, which creates the file if it is absent, so
// the result is a sound database with a layout Prefs did not make. A failing ASSERT returns from
// this helper only; the calling test goes on.
void sql(const std::string& path, const char* statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A real store of `keys` rows, checkpointed so that all of it sits in prefs.db.
void fillStore(const std::string& dir, int keys) {
  // The checkpoint comes with the destructor at the end of this function. Rows still in the WAL
  // would escape the cuts and overwrites that the damage cases make in prefs.db.
  Prefs prefs({.dataDir = dir, .log = [](std::string_view) {}});
  for (int i = 0; i < keys; ++i)
    prefs.setString("level." + std::to_string(i), std::string(300, 'p'));
}

// One way to spoil a store, run before Prefs opens it: `dir` is for filling a real store first,
// `db` is the file to spoil.
struct DamageCase {
  std::string name;
  std::function<void(const std::string& dir, const std::string& db)> damage;
};

// `<db>.damaged-YYYYMMDD-HHMMSS`
bool isDatedCopyOf(const std::string& copy, const std::string& db) {
  const std::string prefix = db + ".damaged-";
  // The 15 characters are eight date digits, a dash and six time digits. The exact length also
  // rejects a copy's "-wal" companion.
  if (!copy.starts_with(prefix) || copy.size() != prefix.size() + 15) return false;
  for (std::size_t i = 0; i < 15; ++i) {
    const char c = copy[prefix.size() + i];
    // Index 8 is the dash between date and time. The cast is needed because isdigit is undefined
    // for negative char values.
    if (i == 8 ? c != '-' : !std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

class PrefsDamageTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  TempDir dir;
  LogCapture log;
};

TEST_P(PrefsDamageTest, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
  const std::string db = dir.sub("prefs.db");
  GetParam().damage(dir.str(), db);
  // Read before Prefs opens: afterwards this path holds the fresh store, and the damaged bytes are
  // in the copy.
  const std::string original = readFile(db);
  const bool hadWal = std::filesystem::exists(db + "-wal");
  const std::string originalWal = hadWal ? readFile(db + "-wal") : "";

  std::string copy;
  {
    Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
    ASSERT_TRUE(prefs.isPersistent());
    copy = prefs.damagedCopy();
    EXPECT_TRUE(isDatedCopyOf(copy, db)) << copy;
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.matching({"damaged", db, copy}).size(), 1u) << log.lines[0];
    EXPECT_TRUE(prefs.entries().empty());
    EXPECT_TRUE(prefs.setInt("cash", 77));
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data, as
  // EXPECT_EQ would.
  EXPECT_TRUE(readFile(copy) == original) << "the player's file is kept byte for byte";
  if (hadWal) {
    EXPECT_TRUE(readFile(copy + "-wal") == originalWal) << "its WAL too";
  }

  log.lines.clear();
  Prefs reopened({.dataDir = dir.str(), .log = log.fn()});
  EXPECT_EQ(reopened.getInt("cash"), 77);
  // damagedCopy() tells what this opening set aside; the earlier copy still exists but is not
  // reported again.
  EXPECT_TRUE(reopened.damagedCopy().empty());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(std::filesystem::exists(copy));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsDamageTest,
    ::testing::Values(DamageCase{"RandomBytesWithWal",
                                 [](const std::string&, const std::string& db) {
                                   writeFile(db, randomBytes(64 * 1024, 1));
                                   writeFile(db + "-wal", randomBytes(8 * 1024, 2));
                                 }},
                      DamageCase{"TruncatedMidFile",
                                 [](const std::string& dir, const std::string& db) {
                                   // 400 values of 300 bytes make about 120 KB, so two fifths of
                                   // the file keeps the whole header but loses pages that the
                                   // header still counts.
                                   fillStore(dir, 400);
                                   std::filesystem::resize_file(
                                       db, std::filesystem::file_size(db) * 2 / 5);
                                 }},
                      DamageCase{"TruncatedInsideHeader",
                                 [](const std::string& dir, const std::string& db) {
                                   fillStore(dir, 10);
                                   // SQLite's file header is 100 bytes long, so 60 leave it
                                   // incomplete.
                                   std::filesystem::resize_file(db, 60);
                                 }},
                      DamageCase{"PagesOverwritten",
                                 [](const std::string& dir, const std::string& db) {
                                   fillStore(dir, 400);
                                   std::string bytes = readFile(db);
                                   const std::string noise = randomBytes(8192, 3);
                                   // As many bytes go out as come in, so the file's length and
                                   // header stay right and only content in the middle is wrong.
                                   bytes.replace(bytes.size() / 2, noise.size(), noise);
                                   writeFile(db, bytes);
                                 }},
                      DamageCase{"ForeignTables",
                                 [](const std::string&, const std::string& db) {
                                   sql(db,
                                       "CREATE TABLE scores(name TEXT, points INT);"
                                       "INSERT INTO scores VALUES('x', 1);");
                                 }},
                      DamageCase{"MetaWithoutSchemaVersion",
                                 [](const std::string&, const std::string& db) {
                                   sql(db,
                                       "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
                                       "INSERT INTO meta VALUES('owner', 'someone');");
                                 }},
                      DamageCase{"MetaButNoPrefsTable",
                                 [](const std::string&, const std::string& db) {
                                   sql(db,
                                       "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
                                       "INSERT INTO meta VALUES('schema_version', 1);");
                                 }}),
    [](const auto& info) { return info.param.name; });

TEST(PrefsDamageTwiceTest, EveryDamagedCopyIsKept) {
  TempDir dir;
  LogCapture log;
  std::vector<std::string> copies;
  for (unsigned round = 0; round < 3; ++round) {
    writeFile(dir.sub("prefs.db"), randomBytes(4096, round));
    Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
    copies.push_back(prefs.damagedCopy());
  }
  for (unsigned round = 0; round < 3; ++round) {
    // The generator is seeded, so the round number rebuilds the very bytes that were written.
    EXPECT_TRUE(readFile(copies[round]) == randomBytes(4096, round)) << copies[round];
  }
  // The rounds can fall within one second, the finest step of the stamp, so naming copies by the
  // current time alone would fail here.
  EXPECT_NE(copies[0], copies[1]);
  EXPECT_NE(copies[1], copies[2]);
  EXPECT_NE(copies[0], copies[2]);
}

TEST(PrefsUnusableFolderTest, FallsBackToMemoryWithOneClearLine) {
  TempDir tmp;
  LogCapture log;
  std::string dataDir;
  if (geteuid() == 0) {
    // Root ignores permission bits: a regular file in the way stops the folder as surely.
    writeFile(tmp.sub("afile"), "not a folder");
    dataDir = tmp.sub("afile/sub");
  } else {
    dataDir = tmp.sub("locked");
    std::filesystem::create_directory(dataDir);
    // Read and enter but no write: the folder exists, yet no file can be created in it.
    chmod(dataDir.c_str(), 0555);
  }
  Prefs prefs({.dataDir = dataDir, .log = log.fn()});
  EXPECT_FALSE(prefs.isPersistent());
  EXPECT_TRUE(prefs.path().empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.matching({dataDir, "memory"}).size(), 1u) << log.lines[0];

  EXPECT_TRUE(prefs.setInt("cash", 5)) << "the session keeps working";
  EXPECT_EQ(prefs.getInt("cash"), 5);
  EXPECT_TRUE(prefs.deleteKey("cash"));
  EXPECT_TRUE(prefs.flush());
  // Still the single line from opening: working in memory adds none.
  EXPECT_EQ(log.lines.size(), 1u);
}

// Caps the size any file of this process may grow to (as a full disk would), for one scope.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Past the limit the kernel sends SIGXFSZ, which by default ends the process; ignored, it lets
    // the write fail with EFBIG. It is ignored before the cap is set and restored after the cap is
    // lifted, so no write meets the cap with the default action.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cap = saved_;
    // Only the soft limit is lowered. With the hard limit untouched, a process without privileges
    // can raise it again in the destructor.
    cap.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(PrefsWriteFailureTest, FailedWriteReturnsFalseKeepsOldValueAndNamesTheKey) {
  TempDir dir;
  LogCapture log;
  {
    Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
    ASSERT_TRUE(prefs.setInt("cash", 100));
    ASSERT_TRUE(prefs.flush());  // empties the WAL: the next commit has to grow it
    {
      // A WAL takes a 32-byte header, then 24 bytes plus a page of at least 512 for each frame, so
      // not even one frame fits under this cap.
      FileSizeCap cap(512);
      EXPECT_FALSE(prefs.setInt("cash", 200));
      EXPECT_FALSE(prefs.setString("player.name", "Ana"));
      EXPECT_FALSE(prefs.deleteKey("cash"));
    }
    EXPECT_EQ(prefs.getInt("cash"), 100) << "a failed write changes nothing";
    EXPECT_FALSE(prefs.hasKey("player.name"));
    // One line for each failed call: the set and the delete name 'cash', the third names
    // 'player.name'.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.matching({"could not", "'cash'", dir.sub("prefs.db")}).size(), 2u)
        << log.lines[0];
    EXPECT_EQ(log.matching({"'player.name'"}).size(), 1u);

    EXPECT_TRUE(prefs.setInt("cash", 300)) << "the store recovers once there is room";
  }
  log.lines.clear();
  Prefs reopened({.dataDir = dir.str(), .log = log.fn()});
  EXPECT_EQ(reopened.getInt("cash"), 300);
  EXPECT_FALSE(reopened.hasKey("player.name"));
  EXPECT_TRUE(reopened.damagedCopy().empty());
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace bp

namespace bp {
namespace {

// Leaves `dir`/prefs.db with a WAL of `commits` transactions that no checkpoint has copied back:
// the writer dies without closing, as a killed game does.
void leaveWal(const std::string& dir, int commits) {
  const pid_t child = fork();
  if (child == 0) {
    {
      // Held by a raw pointer and not deleted, because the destructor would close the store and
      // copy the WAL back.
      Prefs* prefs = new Prefs({.dataDir = dir, .log = [](std::string_view) {}});
      // Commit i stores 100 * (i + 1), so the value read later tells how many commits survived: 30
      // of them end at 3000.
      for (int i = 0; i < commits; ++i)
        if (!prefs->setInt("sv_iprefMoneyEarned", 100 * (i + 1))) _exit(3);
    }
    _exit(0);  // no close, no checkpoint
  }
  int status = 0;
  // Waiting ensures that the whole WAL is written before the caller reads it; exit status 3
  // reports a failed write in the child.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A WAL frame damaged before later commits makes SQLite drop them silently: the WAL as found is
// kept beside the store before anything uses it. A write torn by a kill (only the unfinished
// transaction after it) is no damage.
TEST(PrefsWalDamageTest, AWalDamagedBeforeLaterCommitsIsKeptAside) {
  struct Case {
    const char* name;
    bool flipFirstFrame;  // else the last frame is cut short
    bool kept;
  };
  for (const Case c : {Case{"FlipInFrameZero", true, true}, Case{"TornLastFrame", false, false}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    leaveWal(dir.str(), 30);
    const std::string wal = dir.sub("prefs.db-wal");
    std::string bytes = test::readFile(wal);
    // The sum is the WAL header, one frame header and one 4096-byte page, so passing means there
    // is more than one frame.
    ASSERT_GT(bytes.size(), 32u + 24u + 4096u) << "no WAL was left";
    // The flip hits byte 100 of the first frame's page, offset 156 in the file. Frame checksums
    // build on the ones before, so every later frame stops matching too. Cutting 1000 bytes, less
    // than a page, spoils only the last frame.
    if (c.flipFirstFrame)
      bytes[32 + 24 + 100] ^= 0x10;
    else
      bytes.resize(bytes.size() - 1000);
    test::writeFile(wal, bytes);

    test::LogCapture log;
    Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
    EXPECT_TRUE(prefs.isPersistent());
    if (c.kept) {
      ASSERT_FALSE(prefs.damagedWalCopy().empty()) << (log.lines.empty() ? "" : log.lines[0]);
      EXPECT_NE(prefs.damagedWalCopy().find("prefs.db-wal.damaged-"), std::string::npos);
      EXPECT_TRUE(test::readFile(prefs.damagedWalCopy()) == bytes) << "the WAL as it was found";
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_EQ(log.matching({"prefs.db-wal was damaged", "frame 0"}).size(), 1u) << log.lines[0];
    } else {
      EXPECT_TRUE(prefs.damagedWalCopy().empty());
      EXPECT_TRUE(log.lines.empty()) << log.lines[0];
      // Losing the last of 30 commits gives 2900; the bound leaves room for one commit more.
      EXPECT_GE(prefs.getInt("sv_iprefMoneyEarned"), 2800) << "the commits before the torn one";
    }
  }
}

}  // namespace
}  // namespace bp
