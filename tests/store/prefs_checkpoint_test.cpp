// The write-ahead log is copied back into prefs.db while the game runs (on the store's own
// thread), not only at shutdown, so that what a power cut can lose stays small.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/store/prefs.h"
#include "tests/store/store_fixtures.h"

namespace bp::test {
namespace {

// The store's size in bytes as SQLite sees it (log included), from a connection of its own.
std::uintmax_t logicalSize(const std::string& file) {
  sqlite3* db = nullptr;
  std::uintmax_t size = 0;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT page_count * page_size FROM pragma_page_count, "
                           "pragma_page_size",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      size = static_cast<std::uintmax_t>(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return size;
}

TEST(PrefsCheckpoint, TheLogIsCopiedBackDuringPlay) {
  TempDir dir;
  Prefs prefs({.dataDir = dir.str()});
  const std::string file = dir.sub("prefs.db");
  const std::string value(2000, 'x');
  for (int n = 0; n < 600; ++n)  // a few megabytes of log
    ASSERT_TRUE(prefs.setString("note" + std::to_string(n), value));
  // A pause in play: the thread catches up with every write.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::filesystem::file_size(file) < logicalSize(file) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(std::filesystem::file_size(file), logicalSize(file))
      << "every write is in prefs.db before shutdown";
}

}  // namespace
}  // namespace bp::test
