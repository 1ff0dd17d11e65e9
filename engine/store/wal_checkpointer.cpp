#include "engine/store/wal_checkpointer.h"

#include <sqlite3.h>

#include <utility>

namespace bp {

WalCheckpointer::WalCheckpointer(std::string path) : path_(std::move(path)) {
  thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void WalCheckpointer::watch(sqlite3* db) {
  sqlite3_wal_hook(db, &WalCheckpointer::onCommit, this);
}

int WalCheckpointer::onCommit(void* self, sqlite3* db, const char* name, int pages) {
  auto* c = static_cast<WalCheckpointer*>(self);
  // Writes that come faster than the thread copies (a copy only resets the log once it has
  // caught up between two commits): the committing thread copies, as SQLite would.
  // The thread is woken either way: it copies the rest once the writes pause.
  if (pages >= kPagesBeforeMainThread)
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(c->mutex_);
    // The first pages after a copy start the thread's pause timer, so they wake it too.
    wake = !c->pending_ && pages > 0;
    c->pending_ = pages > 0;
    c->lastCommit_ = std::chrono::steady_clock::now();
    if (pages >= kPagesPerCheckpoint) c->due_ = wake = true;
  }
  if (wake) c->wake_.notify_one();
  return SQLITE_OK;
}

void WalCheckpointer::run() {
  sqlite3* db = nullptr;
  // A connection sees that the file is in WAL mode only once it has read it.
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
          SQLITE_OK ||
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
          SQLITE_OK) {
    sqlite3_close_v2(db);
    db = nullptr;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Woken by a long log, or by a pause in the writes with some log left.
    const auto idle = [this] {
      return pending_ && std::chrono::steady_clock::now() - lastCommit_ >= kIdleBeforeCheckpoint;
    };
    while (!due_ && !stop_ && !idle()) {
      if (pending_)
        wake_.wait_until(lock, lastCommit_ + kIdleBeforeCheckpoint);
      else
        wake_.wait(lock);
    }
    if (stop_) break;
    due_ = pending_ = false;
    lock.unlock();
    int log = -1, copied = -1;
    const bool ok = db && sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &log,
                                                    &copied) == SQLITE_OK;
    if (ok && log >= 0) ++done_;
    lock.lock();
    // A reader still on an older snapshot kept some frames back, or another connection was
    // checkpointing (SQLITE_BUSY): try again after another pause, unless a commit in the meantime
    // has already asked for it.
    if (db && (!ok || copied < log) && !pending_) {
      pending_ = true;
      lastCommit_ = std::chrono::steady_clock::now();
    }
  }
  lock.unlock();
  if (db) sqlite3_close_v2(db);
}

}  // namespace bp
