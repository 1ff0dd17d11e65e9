// Prefs: the durable key-value store of everything the player owns (cash, unlocked levels,
// stars, flags). Values are 32-bit signed integers, floats or texts, kept in `prefs.db` (SQLite,
// WAL mode) inside the game's data folder; each row remembers its type.
//
// Ownership: the app opens one Prefs at start-up and owns it for the whole run; game code borrows
// it by reference. All calls are made on the main thread (no internal locking). A moved-from
// Prefs may only be destroyed or assigned to.
//
// Durability: a set/delete call commits before it returns, so once it has returned true the write
// survives the process being killed at any moment. By default (PrefsSync::Normal) a commit
// appends to the write-ahead log without an fsync, which costs the main thread about 0.1 ms
// instead of a few; the log is copied into prefs.db, with the fsyncs, by a checkpoint on a thread
// of the store's own (WalCheckpointer) and at flush(). So only a power cut or a crash of the
// operating system can lose the last writes since then, and the file stays consistent either way.
// PrefsSync::Full fsyncs every commit. Reads come from an in-memory copy that every successful
// write updates, so they never touch the disk.
//
// Failure: nothing here throws into game code. A damaged file is moved aside under a dated name
// (never deleted) and a fresh store is started. A WAL damaged before some of its commits is
// copied aside (prefs.db-wal.damaged-<date>) before SQLite uses the part before the damage. A store
// that cannot be written (a read-only folder or file, a full disk) is still read: the player's
// progress is used, changes are kept in memory, and every later write first tries again (at most
// every retrySeconds) to open the store for writing; when it can, every change kept in memory is
// written in one transaction and saving goes on as normal. A folder that cannot be used at all
// starts empty in memory and retries the same way. While a change is not on disk notSavedReason()
// says why, for the game to tell the player. A failed write on a writable store (the disk filled up
// mid-run) returns false and keeps the previous value. A hot rollback journal beside the store (a
// writer stopped mid-transaction) is rolled back as SQLite does, so the last committed progress is
// there. Each such event is reported through PrefsOptions::log as one line.
//
// Stored numbers come from a file anyone can edit: integer reads are clamped into the range the
// caller gives each key (PrefsOptions::intRange), so a day count of 2147483647 or stars of -1
// never reach code that does arithmetic or indexing with them. Absent keys still read the
// caller's default; the file keeps what it holds.
//
// Reading a value as another type than it was saved with gives the caller's default and logs
// the stored value once, so it is on record before a later write replaces it; the exception is
// a number saved as text ("9"), which reads as that number.
//
// File layout: table `meta(key, value)` with row `schema_version`, table `prefs(key, type, value)`
// with type 'int', 'float' or 'text'. Upgrades run in one transaction each and never drop data.
// Later versions may add tables or columns but keep `prefs` readable, so a store written by a
// newer build is used as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bp {

/// Receives one human-readable line per event (no trailing newline).
using LogFn = std::function<void(std::string_view)>;

enum class PrefType { Int, Float, Text };

/// The range of meaning of a saved integer, both ends included.
struct PrefIntRange {
  std::int32_t min = 0;
  std::int32_t max = 0;
  /// True: a value outside reads as the caller's default, as if absent (a damaged entry counts
  /// as none); false: it is clamped to the nearer end.
  bool outsideIsAbsent = false;
};

/// How hard each commit is pushed to the disk.
enum class PrefsSync {
  Full,    ///< fsync of the WAL on every commit: survives process kills and power loss.
  Normal,  ///< no fsync on commit: survives process kills, may lose the last writes on power loss.
};

struct PrefsOptions {
  std::string dataDir{};  ///< folder holding prefs.db; empty means defaultDataDir()
  LogFn log{};            ///< empty means one line to stderr
  PrefsSync sync = PrefsSync::Normal;
  bool inMemory = false;  ///< keep nothing on disk (tools, tests of other modules)
  /// False: a missing prefs.db is not created (nor its folder); the store starts empty in
  /// memory. For tools that only look (`baypark prefs get`).
  bool createIfMissing = true;
  /// True: read what is saved and change nothing on disk (no rollback, no move, no new file), for
  /// commands that only look; a store that cannot be read is reported by unreadableReason().
  bool lookOnly = false;
  /// Least time between two attempts to write a store that could not be written (seconds).
  double retrySeconds = 2.0;
  /// The range each integer key means (empty optional: any value); getInt clamps into it.
  std::function<std::optional<PrefIntRange>(std::string_view key)> intRange{};
};

/// One row of Prefs::entries(); `value` is the value written as text.
struct PrefEntry {
  std::string key{};
  PrefType type = PrefType::Int;
  std::string value{};
};

/// A value as the store holds it.
using PrefValue = std::variant<std::int32_t, float, std::string>;

/// One value of a Prefs::writeAll batch.
struct PrefWrite {
  std::string key{};
  PrefValue value{};
};

/// "int", "float" or "text".
std::string_view prefTypeName(PrefType type);

/// `text` with backslash, tab, newline, carriage return and other control characters written
/// as \\, \t, \n, \r and \xHH, so that it fits on one line of a listing.
std::string escaped(std::string_view text);

/// $BAYPARK_DATA_DIR if set, else $XDG_DATA_HOME/baypark (absolute paths only), else
/// $HOME/.local/share/baypark. Empty variables count as unset. Reads the environment only.
std::string defaultDataDir();

class Prefs {
 public:
  /// Opens (creating folder and file if missing) or recovers the store; never throws on I/O
  /// problems. Cost: reads the whole store once (a few ms for thousands of keys).
  explicit Prefs(PrefsOptions options = {});
  ~Prefs();
  Prefs(Prefs&&) noexcept;
  Prefs& operator=(Prefs&&) noexcept;
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  /// Value of an int key, clamped into its PrefsOptions::intRange; `def` if absent or of another
  /// type (the latter logs once per key). Reads the in-memory copy: no disk access, O(log n).
  std::int32_t getInt(std::string_view key, std::int32_t def = 0) const;
  /// Value of a float key; `def` if absent or of another type (the latter logs once per key).
  float getFloat(std::string_view key, float def = 0.0f) const;
  /// Value of a text key; `def` if absent or of another type (the latter logs once per key).
  std::string getString(std::string_view key, std::string_view def = {}) const;

  /// Stores and commits; replaces a value of any type. False (and one log line) if the write
  /// failed, in which case the previous value stays; an empty key or one with a control
  /// character (tab, newline, ...) is refused. On a store that cannot be written the value is
  /// kept in memory (true) and written when the store can be again; see notSavedReason(). Cost: one
  /// SQLite commit, about 0.2 ms (p99 0.4 ms) with PrefsSync::Full on an SSD; see bench_store.
  bool setInt(std::string_view key, std::int32_t value);
  /// As setInt, for a float; NaN is refused.
  bool setFloat(std::string_view key, float value);
  /// As setInt, for a text (any bytes, UTF-8 expected).
  bool setString(std::string_view key, std::string_view value);

  /// Stores every value of `writes` in one transaction: after a kill at any moment the file
  /// holds all of them or none. False (and one log line) if any is refused or the commit
  /// failed; the previous values all stay then. Cost: one commit, as setInt.
  bool writeAll(const std::vector<PrefWrite>& writes);

  /// True if the key holds a value of any type. No disk access.
  bool hasKey(std::string_view key) const;
  /// Removes the key and commits; true if it is gone afterwards (also when it never existed).
  bool deleteKey(std::string_view key);
  /// Removes every key in one transaction (testers' reset); the file and its schema stay.
  bool deleteAll();
  /// Writes the WAL back into prefs.db (a checkpoint); call at shutdown or when backgrounded.
  /// Not needed for durability, which every write already has. Cost: a few fsyncs.
  bool flush();

  /// Every key with its type and value as text, sorted by key (bytewise). O(n).
  std::vector<PrefEntry> entries() const;

  /// False when running in memory (asked for, or the store cannot be written now).
  bool isPersistent() const;
  /// Empty while every change is on disk (or the store is in memory by request); otherwise one
  /// line saying why progress is not being saved ("cannot write .../prefs.db: ..."). Cleared
  /// once saving works again.
  const std::string& notSavedReason() const;
  /// Path of prefs.db; empty when in memory.
  const std::string& path() const;
  /// Where a damaged prefs.db was moved at open; empty if none was.
  const std::string& damagedCopy() const;
  /// Where a copy of a damaged WAL was kept at open (the transactions before the damage are
  /// used); empty if none was.
  const std::string& damagedWalCopy() const;
  /// With PrefsOptions::lookOnly: why the store could not be read (it holds nothing then), or
  /// empty.
  const std::string& unreadableReason() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bp
