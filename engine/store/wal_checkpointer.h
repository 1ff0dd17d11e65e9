// WalCheckpointer: copies the store's write-ahead log back into prefs.db on a thread of its own.
// A commit in WAL mode only appends to prefs.db-wal (with synchronous=NORMAL, without an fsync);
// the log is copied back into the database file, with the fsyncs that make it last through a
// power cut, by a checkpoint. SQLite would run one on the committing (main) thread whenever
// the log reaches 1000 pages; the store turns that off and hands the work to this thread, which
// checkpoints on a connection of its own once the log holds kPagesPerCheckpoint pages, and once
// the writes have paused for kIdleBeforeCheckpoint with anything still in the log (the tail that
// follows the log's last restart would otherwise wait for the next few hundred writes).
//
// A checkpoint never blocks the main connection's writes (it is passive: it copies what no
// reader still needs and leaves the rest for the next one). Writes that outrun the thread make the
// committing thread copy at kPagesBeforeMainThread, as SQLite would; so does a thread that could
// not open its connection.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace bp {

class WalCheckpointer {
 public:
  /// Pages of log (4 KiB each) that wake the thread: a few hundred writes of the game.
  static constexpr int kPagesPerCheckpoint = 256;
  /// Pages of log at which a commit copies the log itself: only writes far faster than the game
  /// makes (thousands in a row) outrun the thread, and the log stays bounded then too.
  static constexpr int kPagesBeforeMainThread = 4 * kPagesPerCheckpoint;
  /// A pause in the writes this long copies whatever the log still holds.
  static constexpr std::chrono::milliseconds kIdleBeforeCheckpoint{500};

  /// Starts the thread for the store file at `path`.
  explicit WalCheckpointer(std::string path);
  /// Stops the thread (after the checkpoint it may be running) and closes its connection.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  /// Makes `db`'s commits report the log's length here instead of checkpointing themselves.
  void watch(sqlite3* db);
  /// Checkpoints the thread has completed.
  int checkpoints() const { return done_.load(); }

 private:
  static int onCommit(void* self, sqlite3* db, const char* name, int pages);
  void run();

  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool due_ = false;                                  ///< the log reached kPagesPerCheckpoint
  bool pending_ = false;                              ///< pages in the log not yet copied back
  std::chrono::steady_clock::time_point lastCommit_;  ///< when `pending_` last became true
  bool stop_ = false;
  std::atomic<int> done_{0};
  std::thread thread_;
};

}  // namespace bp
