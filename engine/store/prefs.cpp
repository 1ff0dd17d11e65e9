#include "engine/store/prefs.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <variant>

#include "engine/store/wal_checkpointer.h"

namespace fs = std::filesystem;

namespace bp {
namespace {

// The newest layout this build writes. Each step migrates the store from the previous version
// to `to` inside one transaction; data is only ever added or reshaped, never dropped. Version 0
// is an empty file.
constexpr int kSchemaVersion = 1;
struct Migration {
  int to;
  const char* sql;
};
// migrate() walks the steps in order, so they must stand in ascending `to`. A store already at
// version 1 skips the first step, so a layout change needs a new entry and a higher
// kSchemaVersion, not an edit here. The type names in the CHECK must match prefTypeName() and the
// comparisons in loadRows().
constexpr Migration kMigrations[] = {
    {1,
     "CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
     "  type TEXT NOT NULL CHECK (type IN ('int', 'float', 'text')),"
     "  value NOT NULL) WITHOUT ROWID;"},
};
// Fails the build when a step is added without raising kSchemaVersion, or the reverse.
static_assert(std::size(kMigrations) == kSchemaVersion);

using Value = PrefValue;

// Relies on PrefType's enumerators having the same order as PrefValue's alternatives; reordering
// one alone would store values under the wrong type name.
PrefType typeOf(const Value& v) {
  return static_cast<PrefType>(v.index());
}

}  // namespace

// Makes text printable on one log line. Doubling the backslash keeps a real tab, written \t, apart
// from a backslash followed by t, written \\t. Bytes from 0x80 up pass unchanged, so UTF-8
// survives; byte 0x01 becomes \x01.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (u < 0x20 || u == 0x7f)
      out += fmt::format("\\x{:02x}", u);
    else
      out += c;
  }
  return out;
}

namespace {

std::string valueText(const Value& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return fmt::format("{}", *i);
  if (const auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
  return std::get<std::string>(v);
}

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// What opening the file came to.
enum class Outcome { Ok, Damaged, Unavailable };
// The constructor acts on the difference: a Damaged file is renamed and replaced by a fresh one,
// while an Unavailable one stays where it is and is only read. `reason` is for the log and is
// empty on Ok.
struct OpenResult {
  Outcome outcome = Outcome::Ok;
  std::string reason;
};

// Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xff is 11, SQLITE_CORRUPT. Without the mask such codes would count as Unavailable and the
// file would not be replaced.
bool isDamageCode(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

bool hasControlCharacter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

std::string quoted(const Value& v) {
  if (const auto* t = std::get_if<std::string>(&v)) return fmt::format("\"{}\"", escaped(*t));
  return valueText(v);
}

std::string localStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

// SQLite's WAL checksum over `n` bytes (a multiple of 8), carried on from s[0], s[1].
void walChecksum(const unsigned char* data, std::size_t n, bool bigEndianWords,
                 std::uint32_t s[2]) {
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::uint32_t x0, x1;
    if (bigEndianWords) {
      x0 = bigEndian32(data + i);
      x1 = bigEndian32(data + i + 4);
    } else {
      std::memcpy(&x0, data + i, 4);
      std::memcpy(&x1, data + i + 4, 4);
    }
    s[0] += x0 + s[1];
    s[1] += x1 + s[0];
  }
}

// Why the WAL `file` is damaged, or empty. SQLite replays a WAL up to its first frame whose
// checksum fails and drops the rest without a word; that is right for a write torn by a kill
// (only the unfinished transaction follows it), but when a frame of the same WAL that commits
// a transaction lies beyond the bad one, committed progress would be dropped: damage.
std::string walDamage(const std::string& file) {
  std::string bytes;
  {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return {};
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
      bytes.append(buf, n);
    std::fclose(f);
  }
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 32) return {};
  const std::uint32_t magic = bigEndian32(d);
  if (magic != 0x377f0682 && magic != 0x377f0683) return {};
  const bool bigEndianWords = magic == 0x377f0683;
  const std::uint32_t pageSize = bigEndian32(d + 8);
  std::uint32_t sum[2] = {0, 0};
  walChecksum(d, 24, bigEndianWords, sum);
  if (sum[0] != bigEndian32(d + 24) || sum[1] != bigEndian32(d + 28)) return {};  // unused WAL
  if (pageSize < 512 || pageSize > 65536) return {};
  const std::size_t frameSize = 24 + std::size_t{pageSize};
  const std::uint32_t salt1 = bigEndian32(d + 16), salt2 = bigEndian32(d + 20);
  bool broken = false;
  std::size_t brokenAt = 0;
  for (std::size_t at = 32, frame = 0; at + frameSize <= bytes.size(); at += frameSize, ++frame) {
    const unsigned char* h = d + at;
    const bool ours = bigEndian32(h + 8) == salt1 && bigEndian32(h + 12) == salt2;
    if (!broken) {
      if (!ours) break;  // the end of this WAL's frames (older ones may follow)
      walChecksum(h, 8, bigEndianWords, sum);
      walChecksum(h + 24, pageSize, bigEndianWords, sum);
      if (sum[0] != bigEndian32(h + 16) || sum[1] != bigEndian32(h + 20)) {
        broken = true;
        brokenAt = frame;
      }
    } else if (ours && bigEndian32(h + 4) != 0) {
      return fmt::format("frame {} fails its checksum and committed frames follow it", brokenAt);
    }
  }
  return {};
}

}  // namespace

// bindUpsert() writes these names to the type column, so a change here alone breaks the table's
// CHECK and the match in loadRows().
std::string_view prefTypeName(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::Text:
      return "text";
  }
  return "?";
}

// Takes the first usable of BAYPARK_DATA_DIR, XDG_DATA_HOME, HOME and the password database; a
// variable that is set but empty counts as unset. With only HOME=/srv/p the result is
// /srv/p/.local/share/baypark; with nothing at all it is a folder relative to the working
// directory.
std::string defaultDataDir() {
  const auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  if (std::string dir = env("BAYPARK_DATA_DIR"); !dir.empty()) return dir;
  // Relative XDG paths are invalid and must be ignored.
  if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
    return (fs::path(xdg) / "baypark").string();
  }
  std::string home = env("HOME");
  if (home.empty()) {
    passwd pw{};
    passwd* found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) return "baypark-data";
  return (fs::path(home) / ".local" / "share" / "baypark").string();
}

struct Prefs::Impl {
  LogFn log;
  PrefsSync sync = PrefsSync::Full;
  std::string dir;
  std::string path;
  std::string damagedCopy;
  std::string damagedWalCopy;
  std::string unreadable;  // look-only: why the store could not be read
  sqlite3* db = nullptr;   // null: the store lives in memory only
  Stmt upsert;
  Stmt remove;
  Stmt removeAll;
  Stmt checkpoint;
  // Copies the log back into prefs.db off the main thread (while the file is open for writing).
  std::unique_ptr<WalCheckpointer> checkpointer;
  std::map<std::string, Value, std::less<>> cache;
  mutable std::set<std::string, std::less<>> warned;  // keys already reported as misread
  // Saving: empty while every change is on disk (or the store is in memory by request), else
  // why not. `pending` holds the keys changed in memory since the store could last be written
  // (a key absent from the cache was deleted); they are written when the store can be again.
  std::string notSaved;
  std::set<std::string, std::less<>> pending;
  bool wantsDisk = false;
  double retrySeconds = 2.0;
  std::chrono::steady_clock::time_point lastTry{};
  std::string stepError;  // SQLite's message for the last statement that failed
  std::function<std::optional<PrefIntRange>(std::string_view)> intRange;

  explicit Impl(PrefsOptions options)
      : log(std::move(options.log)),
        sync(options.sync),
        retrySeconds(options.retrySeconds),
        intRange(std::move(options.intRange)) {
    if (!log) log = [](std::string_view line) { fmt::print(stderr, "{}\n", line); };
    if (options.inMemory) return;

    dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (!options.createIfMissing || options.lookOnly) {
      std::error_code ec;
      if (!fs::exists(fs::path(dir) / "prefs.db", ec)) return;  // nothing saved yet: stay empty
    }
    if (options.lookOnly) {
      // Read what is there and change nothing: no rollback, no move, no new file.
      const std::string file = (fs::path(dir) / "prefs.db").string();
      std::string why;
      if (std::string wal = walDamage(file + "-wal"); !wal.empty())
        unreadable = fmt::format("{}-wal is damaged ({})", file, wal);
      else if (!readOnlyLoad(why))
        unreadable = fmt::format("{} is damaged or unreadable ({})", file, why);
      if (!unreadable.empty()) cache.clear();
      return;
    }
    wantsDisk = true;
    lastTry = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      notSaved = fmt::format("cannot create data folder {}: {}", dir, ec.message());
      say(fmt::format(
          "prefs: {}; progress is kept in memory and will not be saved until the folder can be "
          "made (give a writable folder with --data-dir or BAYPARK_DATA_DIR)",
          notSaved));
      return;
    }
    path = (fs::path(dir) / "prefs.db").string();
    keepDamagedWal();

    OpenResult result = openFile();
    if (result.outcome == Outcome::Damaged) {
      closeDb();
      std::string why;
      std::optional<std::string> aside = moveAside(why);
      if (!aside) {
        notSaved = fmt::format("{} is damaged and could not be moved aside", path);
        say(fmt::format(
            "prefs: {} is damaged ({}) and could not be moved aside ({}); progress is kept in "
            "memory and will not be saved",
            path, result.reason, why));
        path.clear();
        return;
      }
      damagedCopy = *aside;
      say(fmt::format("prefs: {} was damaged ({}); kept it as {} and started a fresh store", path,
                      result.reason, damagedCopy));
      result = openFile();
    }
    if (result.outcome != Outcome::Ok) {
      closeDb();
      notSaved = fmt::format("cannot write {}: {}", path, result.reason);
      // The progress on disk is still the player's: read it without writing anything.
      std::string why;
      if (hasFile() && readOnlyLoad(why)) {
        say(fmt::format(
            "prefs: {}; the saved progress is read and used, but changes are kept in memory and "
            "will not be saved until there is space or permission",
            notSaved));
      } else {
        say(fmt::format(
            "prefs: cannot open {}: {}{}; progress is kept in memory and will not be saved "
            "(the folder must be writable)",
            path, result.reason, why.empty() ? "" : "; reading it: " + why));
        cache.clear();
      }
      path.clear();
    }
  }

  ~Impl() { closeDb(); }

  // A WAL with committed frames past a damaged one: SQLite will use the frames before the damage
  // and drop the rest, so a copy of the WAL as it was is kept first, dated like a damaged store.
  void keepDamagedWal() {
    const std::string wal = path + "-wal";
    const std::string damage = walDamage(wal);
    if (damage.empty()) return;
    std::string target = wal + ".damaged-" + localStamp();
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec); ++n)
      target = fmt::format("{}.damaged-{}-{}", wal, localStamp(), n);
    fs::copy_file(wal, target, ec);
    if (ec) {
      say(
          fmt::format("prefs: {} is damaged ({}) and could not be copied aside ({}); the "
                      "transactions before the damage are used",
                      wal, damage, ec.message()));
      return;
    }
    damagedWalCopy = target;
    say(
        fmt::format("prefs: {} was damaged ({}); kept a copy as {} and used the transactions "
                    "before the damage",
                    wal, damage, target));
  }

  void say(const std::string& line) const { log(line); }

  std::string lastError() const { return sqlite3_errmsg(db); }

  void closeDb() {
    checkpointer.reset();
    upsert.reset();
    remove.reset();
    removeAll.reset();
    checkpoint.reset();
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    cache.clear();
  }

  // The message belongs to the connection's latest call, so call this before a ROLLBACK or close
  // replaces it.
  OpenResult fail(int rc, std::string_view what) const {
    return {isDamageCode(rc) ? Outcome::Damaged : Outcome::Unavailable,
            fmt::format("{}: {}", what, db ? lastError() : sqlite3_errstr(rc))};
  }

  Stmt prepare(const char* sql, int* rc) const {
    sqlite3_stmt* s = nullptr;
    *rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    return Stmt(s);
  }

  int exec(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

  // Reads the schema version without writing anything: 0 for an empty file, -1 (with `result`
  // set) when the file is not a store of this game or cannot be read.
  int readVersion(OpenResult* result) const {
    const auto reject = [&](OpenResult why) {
      *result = std::move(why);
      return -1;
    };
    int rc = SQLITE_OK;
    Stmt tables = prepare("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", &rc);
    std::vector<std::string> names;
    // rc goes back to OK after each row to keep the loop going; a failed prepare never enters it.
    // Only SQLITE_DONE means the list is whole.
    while (rc == SQLITE_OK && (rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0)));
      rc = SQLITE_OK;
    }
    if (rc != SQLITE_DONE) return reject(fail(rc, "cannot read its table list"));
    if (names.empty()) return 0;
    const auto has = [&](std::string_view n) {
      return std::find(names.begin(), names.end(), n) != names.end();
    };
    if (!has("meta")) {
      return reject(
          {Outcome::Damaged,
           fmt::format("it holds tables ({}) but no 'meta' table, so it is no prefs store",
                       fmt::join(names, ", "))});
    }
    Stmt version = prepare("SELECT value FROM meta WHERE key = 'schema_version'", &rc);
    if (rc == SQLITE_OK) rc = sqlite3_step(version.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      return reject(fail(rc, "cannot read meta.schema_version"));
    }
    // No row and a value of another storage class, such as the text '1', both become 0 and are
    // rejected below.
    const std::int64_t v =
        rc == SQLITE_ROW && sqlite3_column_type(version.get(), 0) == SQLITE_INTEGER
            ? sqlite3_column_int64(version.get(), 0)
            : 0;
    if (v <= 0 || v > std::numeric_limits<int>::max()) {
      return reject({Outcome::Damaged, "meta.schema_version is missing or not a positive integer"});
    }
    // Every version from 1 on keeps its values in `prefs`.
    if (!has("prefs")) return reject({Outcome::Damaged, "it has no 'prefs' table"});
    return static_cast<int>(v);
  }

  // Brings the file up to kSchemaVersion, one transaction per step.
  OpenResult migrate(int version) const {
    // A new file walks all steps from 0; a store at kSchemaVersion or above passes through
    // untouched. `version` is a copy, so openFile() still sees the number it read at first.
    for (const Migration& m : kMigrations) {
      if (version >= m.to) continue;
      // Takes the write lock at once, so the version read below cannot change before COMMIT.
      int rc = exec("BEGIN IMMEDIATE");
      if (rc != SQLITE_OK) return fail(rc, "cannot start the schema upgrade");
      OpenResult result;
      version = readVersion(&result);  // another process may have upgraded meanwhile
      if (version < 0 || version >= m.to) {
        exec("ROLLBACK");
        if (version < 0) return result;
        continue;
      }
      rc = exec(m.sql);
      if (rc == SQLITE_OK) {
        // The number is written in the same transaction as the layout, so a crash between them
        // leaves the old version with the old layout.
        const std::string setVersion = fmt::format(
            "INSERT OR REPLACE INTO meta(key, value) VALUES('schema_version', {})", m.to);
        rc = exec(setVersion.c_str());
      }
      if (rc == SQLITE_OK) rc = exec("COMMIT");
      if (rc != SQLITE_OK) {
        OpenResult failed = fail(rc, fmt::format("cannot upgrade the schema to version {}", m.to));
        exec("ROLLBACK");
        return failed;
      }
      version = m.to;
    }
    return {};
  }

  // Fills the cache with the rows whose type name fits their value; a row that does not fit is
  // logged and skipped, but stays in the file. For example, type 'int' with 3000000000 is above
  // the int32 limit of 2147483647 and falls through to the log line.
  OpenResult loadRows() {
    int rc = SQLITE_OK;
    Stmt rows = prepare("SELECT key, type, value FROM prefs", &rc);
    if (rc != SQLITE_OK) {
      // A missing table or column means the file is not laid out as a prefs store.
      if ((rc & 0xff) == SQLITE_ERROR) return {Outcome::Damaged, lastError()};
      return fail(rc, "cannot read the prefs table");
    }
    sqlite3_stmt* s = rows.get();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      if (!k || !t) continue;
      std::string key(k, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
      const std::string_view type = t;
      const int stored = sqlite3_column_type(s, 2);
      if (type == "int" && stored == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_column_int64(s, 2);
        if (v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
          cache.emplace(std::move(key), static_cast<std::int32_t>(v));
          continue;
        }
      } else if (type == "float" && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
        cache.emplace(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
        continue;
      } else if (type == "text") {
        // The length is asked from SQLite after column_text(), because that call may convert the
        // value; text with a NUL inside keeps its full length.
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        cache.emplace(
            std::move(key),
            std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2))));
        continue;
      }
      say(fmt::format("prefs: ignoring key '{}' in {}: type '{}' does not fit its value", key, path,
                      type));
    }
    if (rc != SQLITE_DONE) return fail(rc, "cannot read the prefs table");
    return {};
  }

  // The store file (or its rollback journal) holds something worth reading.
  bool hasFile() const {
    std::error_code ec;
    const std::string file = (fs::path(dir) / "prefs.db").string();
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0;
  }

  static bool nonEmpty(const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0;
  }

  // Reads the rows of a store that cannot be written (read-only folder or file, full disk).
  // SQLite cannot open a WAL store read-only without its -shm index, which it cannot create
  // here, so: a file with no WAL or journal is read as immutable; otherwise the files are read
  // where they lie if SQLite can, else from a private copy, where SQLite replays the WAL or
  // rolls the journal back as it would in place. Nothing of the player's is written.
  bool readOnlyLoad(std::string& why) {
    const std::string file = (fs::path(dir) / "prefs.db").string();
    const bool companions = nonEmpty(file + "-wal") || nonEmpty(file + "-journal");
    if (!companions && readRowsFrom(uri(file) + "?immutable=1", why)) return true;
    if (companions && readRowsFrom(uri(file) + "?mode=ro", why)) return true;
    // A private copy, removed afterwards.
    std::string pattern = (fs::temp_directory_path() / "baypark-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      why = "no room for a private copy";
      return false;
    }
    std::error_code ec;
    bool ok = true;
    for (const char* suffix : {"", "-wal", "-journal"}) {
      if (*suffix && !fs::exists(file + suffix, ec)) continue;
      const std::string copy = pattern + "/prefs.db" + suffix;
      fs::copy_file(file + suffix, copy, ec);
      if (ec) ok = false;
      // The copy is ours to write (SQLite rolls a journal back in it), whatever the original's
      // mode was.
      fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write,
                      fs::perm_options::replace, ec);
    }
    ok = ok && readRowsFrom(uri(pattern + "/prefs.db"), why);
    fs::remove_all(pattern, ec);
    if (!ok && why.empty()) why = "cannot copy it aside to read it";
    return ok;
  }

  // Percent-encodes the bytes that would end or alter the path inside a URI: a folder named a?b
  // gives file:a%3Fb. This also means that a bare '?' in a target can only come from the query
  // part added by the caller, which readRowsFrom() relies on.
  static std::string uri(const std::string& file) {
    std::string out = "file:";
    for (const unsigned char c : file) {
      if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f)
        out += fmt::format("%{:02X}", c);
      else
        out += static_cast<char>(c);
    }
    return out;
  }

  // Opens `target` (a URI), checks it as validate() does and loads its rows into the cache.
  bool readRowsFrom(const std::string& target, std::string& why) {
    closeDb();
    // A target without a query is the private copy from readOnlyLoad(); it is opened for writing
    // because replaying a WAL or rolling back a journal writes to the files.
    const bool copy = target.find('?') == std::string::npos;
    const int flags = (copy ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_URI |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(target.c_str(), &db, flags, nullptr);
    OpenResult result;
    if (rc != SQLITE_OK) {
      result = fail(rc, "cannot open the file");
    } else {
      sqlite3_busy_timeout(db, 250);
      result = check();
      if (result.outcome == Outcome::Ok) result = loadRows();
    }
    why = result.reason;
    const bool ok = result.outcome == Outcome::Ok;
    std::map<std::string, Value, std::less<>> rows;
    if (ok) rows.swap(cache);
    closeDb();
    if (ok) cache.swap(rows);
    return ok;
  }

  // A rollback journal left by a writer that stopped mid-transaction ("hot") must be rolled
  // back before the store can be read; SQLite does that on the first read of a connection that
  // may write. Without it every read-only look at the file fails.
  OpenResult recoverJournal() {
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(path.c_str(), &db, kFlags, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, 250);
      Stmt read = prepare("SELECT count(*) FROM sqlite_schema", &rc);
      if (rc == SQLITE_OK) rc = sqlite3_step(read.get());
      if (rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    OpenResult result = rc == SQLITE_OK ? OpenResult{} : fail(rc, "cannot roll back its journal");
    closeDb();
    return result;
  }

  // Once the store could not be written: tries again (at most every retrySeconds) and, when
  // it can, writes every change kept in memory since. True when the store is on disk again.
  bool tryResume() {
    // True at once while the file is open, false at once for a store that does not want the disk.
    if (!wantsDisk || db) return db != nullptr;
    const auto now = std::chrono::steady_clock::now();
    // With retrySeconds at 2, a change 1.5 seconds after the last try stays in memory, and one
    // after 2 seconds tries again.
    if (std::chrono::duration<double>(now - lastTry).count() < retrySeconds) return false;
    lastTry = now;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    path = (fs::path(dir) / "prefs.db").string();
    // openFile() loads rows into the cache, so the live values wait in `kept` and come back
    // whether or not the try succeeds.
    auto kept = std::move(cache);
    cache.clear();
    OpenResult result = openFile();
    bool ok = result.outcome == Outcome::Ok && exec("BEGIN IMMEDIATE") == SQLITE_OK;
    // Replays only the changed keys, so rows that this run never touched keep what is on disk. If
    // `a` was set and `b` deleted meanwhile, `a` is found in `kept` and upserted, while `b` is not
    // found and is removed.
    for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
      const auto value = kept.find(*it);
      ok = value == kept.end() ? bindRemove(*it) : bindUpsert(*it, value->second);
    }
    ok = ok && exec("COMMIT") == SQLITE_OK;
    if (!ok) {
      if (db) clearRolledBack();
      closeDb();
      path.clear();
      cache = std::move(kept);
      return false;
    }
    say(fmt::format("prefs: {} can be written again; saved {} change(s) kept in memory", path,
                    pending.size()));
    cache = std::move(kept);
    pending.clear();
    notSaved.clear();
    return true;
  }

  // Needs an open store. SQLITE_STATIC makes SQLite use the caller's memory instead of copying it,
  // which holds only because the statement is stepped, reset and cleared before returning. On
  // failure stepError has the message and any rollback is left to the caller.
  bool bindUpsert(std::string_view key, const Value& value) {
    sqlite3_stmt* s = upsert.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const std::string_view type = prefTypeName(typeOf(value));
    sqlite3_bind_text(s, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      // Widening float to double is exact, so loadRows() gets the same float back.
      sqlite3_bind_double(s, 3, *f);
    } else {
      const std::string& t = std::get<std::string>(value);
      sqlite3_bind_text(s, 3, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) stepError = lastError();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
  }

  bool bindRemove(std::string_view key) {
    sqlite3_stmt* s = remove.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) stepError = lastError();
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
  }

  // Checks an existing file through a read-only connection, so that a damaged file and its WAL
  // are moved aside exactly as they were found.
  OpenResult validate() {
    constexpr int kFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(path.c_str(), &db, kFlags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
    sqlite3_busy_timeout(db, 250);
    return check();
  }

  // Integrity and layout of the open connection's file.
  OpenResult check() const {
    int rc = SQLITE_OK;
    // quick_check(1) stops at the first problem and returns it as a text row; a healthy file gives
    // the single row 'ok'. So a step that succeeds is not yet a pass.
    Stmt check = prepare("PRAGMA quick_check(1)", &rc);
    if (rc != SQLITE_OK) return fail(rc, "not a readable database");
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc, "integrity check failed");
    if (const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        !verdict || std::string_view(verdict) != "ok") {
      return {Outcome::Damaged, fmt::format("integrity check: {}", verdict ? verdict : "?")};
    }
    check.reset();
    OpenResult result;
    readVersion(&result);
    return result;
  }

  OpenResult openFile() {
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) > 0) {
      if (nonEmpty(path + "-journal")) {
        if (OpenResult r = recoverJournal(); r.outcome != Outcome::Ok) return r;
      }
      OpenResult checked = validate();
      closeDb();
      if (checked.outcome != Outcome::Ok) return checked;
    }
    constexpr int kFlags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    int rc = sqlite3_open_v2(path.c_str(), &db, kFlags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
    // SQLite opens a write-protected file for reading only, without an error.
    if (sqlite3_db_readonly(db, "main") == 1)
      return {Outcome::Unavailable, "the file is write-protected"};
    sqlite3_busy_timeout(db, 250);
    OpenResult result;
    const int version = readVersion(&result);
    if (version < 0) return result;

    Stmt mode = prepare("PRAGMA journal_mode=WAL", &rc);
    if (rc == SQLITE_OK) rc = sqlite3_step(mode.get());
    if (rc != SQLITE_ROW) return fail(rc, "cannot switch to WAL mode");
    if (std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0))) !=
        "wal") {
      return {Outcome::Unavailable, "the file system does not support WAL mode"};
    }
    mode.reset();
    rc = exec(sync == PrefsSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(rc, "cannot set the sync mode");

    if (result = migrate(version); result.outcome != Outcome::Ok) return result;
    if (version > kSchemaVersion) {
      say(fmt::format("prefs: {} has schema version {}, newer than this build's {}; using it as is",
                      path, version, kSchemaVersion));
    }
    if (result = loadRows(); result.outcome != Outcome::Ok) return result;

    upsert = prepare(
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
        &rc);
    if (rc == SQLITE_OK) remove = prepare("DELETE FROM prefs WHERE key = ?1", &rc);
    if (rc == SQLITE_OK) removeAll = prepare("DELETE FROM prefs", &rc);
    if (rc == SQLITE_OK) checkpoint = prepare("PRAGMA wal_checkpoint(TRUNCATE)", &rc);
    if (rc != SQLITE_OK) return {Outcome::Damaged, lastError()};
    checkpointer = std::make_unique<WalCheckpointer>(path);
    checkpointer->watch(db);
    return {};
  }

  // Renames prefs.db and its -wal/-shm companions to prefs.db.damaged-<local time>[-n]; the
  // companions keep their suffix so the copy still opens with the sqlite3 tool.
  std::optional<std::string> moveAside(std::string& why) const {
    const std::string stem = path + ".damaged-" + localStamp();
    std::string target = stem;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
      target = fmt::format("{}-{}", stem, n);
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      const std::string from = path + suffix;
      if (*suffix && !fs::exists(from, ec)) continue;
      fs::rename(from, target + suffix, ec);
      if (ec) {
        why = fmt::format("rename {}: {}", from, ec.message());
        return std::nullopt;
      }
    }
    return target;
  }

  // SQLite ends the transaction by itself on some errors, such as a full disk; a second ROLLBACK
  // would then fail. Autocommit is off only while a transaction is open.
  void clearRolledBack() const {
    if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
  }

  // False (with a log line) for a value no store may hold.
  bool acceptable(std::string_view key, const Value& value) const {
    if (key.empty()) {
      say("prefs: refusing to store a value under an empty key");
      return false;
    }
    if (hasControlCharacter(key)) {
      say(fmt::format("prefs: refusing to store a value under a key with control characters ({})",
                      escaped(key)));
      return false;
    }
    // SQLite turns NaN into NULL, which the NOT NULL value column would refuse.
    if (const auto* f = std::get_if<float>(&value); f && std::isnan(*f)) {
      say(fmt::format("prefs: refusing to store NaN under '{}'; the previous value is kept", key));
      return false;
    }
    return true;
  }

  bool writeAll(const std::vector<PrefWrite>& writes) {
    for (const PrefWrite& w : writes)
      if (!acceptable(w.key, w.value)) return false;
    tryResume();
    if (db) {
      const auto fail = [&](const std::string& what) {
        notSaved = fmt::format("could not save to {}: {}", path, what);
        say(fmt::format("prefs: could not save {} values to {}: {}; none was saved", writes.size(),
                        path, what));
        clearRolledBack();
        return false;
      };
      if (exec("BEGIN IMMEDIATE") != SQLITE_OK) return fail(lastError());
      for (const PrefWrite& w : writes)
        if (!bindUpsert(w.key, w.value)) return fail(stepError);
      if (exec("COMMIT") != SQLITE_OK) return fail(lastError());
      notSaved.clear();
    } else if (wantsDisk) {
      for (const PrefWrite& w : writes)
        pending.emplace(w.key);
    }
    for (const PrefWrite& w : writes)
      remember(w.key, w.value);
    return true;
  }

  // A single statement in autocommit mode is its own transaction, so there is no BEGIN here. True
  // does not always mean saved: while the disk is out of reach the key waits in `pending`, and
  // notSavedReason() tells why.
  bool write(std::string_view key, Value value) {
    if (!acceptable(key, value)) return false;
    tryResume();
    if (db) {
      if (!bindUpsert(key, value)) {
        notSaved = fmt::format("could not save to {}: {}", path, stepError);
        say(fmt::format("prefs: could not save '{}' to {}: {}; the previous value is kept", key,
                        path, stepError));
        clearRolledBack();
        return false;
      }
      notSaved.clear();
    } else if (wantsDisk) {
      pending.emplace(key);
    }
    remember(key, std::move(value));
    return true;
  }

  // Takes over a value that has already been accepted. A change of type is allowed but logged.
  // Dropping the key from `warned` lets a misread of the new value be reported again.
  void remember(std::string_view key, Value value) {
    if (auto it = cache.find(key); it != cache.end()) {
      if (typeOf(it->second) != typeOf(value)) {
        say(fmt::format("prefs: '{}' held {} {}; replaced by {} {}", key,
                        prefTypeName(typeOf(it->second)), quoted(it->second),
                        prefTypeName(typeOf(value)), quoted(value)));
      }
      it->second = std::move(value);
    } else {
      cache.emplace(std::string(key), std::move(value));
    }
    if (auto it = warned.find(key); it != warned.end()) warned.erase(it);
  }

  // Runs a one-shot statement (delete, checkpoint); true if it completed.
  bool run(sqlite3_stmt* s, std::string_view what) const {
    int rc = sqlite3_step(s);
    while (rc == SQLITE_ROW)
      rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
      say(fmt::format("prefs: could not {} in {}: {}", what, path, lastError()));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    clearRolledBack();
    return false;
  }

  // Gives the value if its type fits, converts text that is wholly a number, and otherwise returns
  // nothing, so the getter uses its default. Text '9' reads as 9; '9x' stops before the end and '
  // 9' fails to parse, so neither counts. An int is not converted for getFloat(), nor a float for
  // getInt().
  template <typename T>
  std::optional<T> read(std::string_view key, PrefType wanted) const {
    const auto it = cache.find(key);
    if (it == cache.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    // A number saved as text ("9", by hand or by an older tool) is still that number.
    if (const auto* text = std::get_if<std::string>(&it->second)) {
      if constexpr (std::is_same_v<T, std::int32_t>) {
        std::int32_t v = 0;
        const char* end = text->data() + text->size();
        auto [p, ec] = std::from_chars(text->data(), end, v);
        if (!text->empty() && ec == std::errc() && p == end) return v;
      } else if constexpr (std::is_same_v<T, float>) {
        float v = 0;
        const char* end = text->data() + text->size();
        auto [p, ec] = std::from_chars(text->data(), end, v);
        // from_chars also accepts 'inf' and 'nan', which are turned away here.
        if (!text->empty() && ec == std::errc() && p == end && std::isfinite(v)) return v;
      }
    }
    // insert() reports true only the first time, so repeated reads do not flood the log.
    if (warned.insert(std::string(key)).second) {
      say(fmt::format(
          "prefs: '{}' holds {} {}, not {}; the read returns the caller's default (the stored "
          "value stays until the key is written)",
          key, prefTypeName(typeOf(it->second)), quoted(it->second), prefTypeName(wanted)));
    }
    return std::nullopt;
  }
};

Prefs::Prefs(PrefsOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Destruction and moving are defined below Impl, where its type is complete, as deleting it
// requires.
Prefs::~Prefs() = default;
Prefs::Prefs(Prefs&&) noexcept = default;
Prefs& Prefs::operator=(Prefs&&) noexcept = default;

std::int32_t Prefs::getInt(std::string_view key, std::int32_t def) const {
  const std::optional<std::int32_t> v = impl_->read<std::int32_t>(key, PrefType::Int);
  if (!v) return def;
  if (impl_->intRange)
    if (const std::optional<PrefIntRange> r = impl_->intRange(key)) {
      if (r->outsideIsAbsent && (*v < r->min || *v > r->max)) return def;
      return std::clamp(*v, r->min, std::max(r->min, r->max));
    }
  return *v;
}

float Prefs::getFloat(std::string_view key, float def) const {
  return impl_->read<float>(key, PrefType::Float).value_or(def);
}

std::string Prefs::getString(std::string_view key, std::string_view def) const {
  auto v = impl_->read<std::string>(key, PrefType::Text);
  return v ? std::move(*v) : std::string(def);
}

bool Prefs::setInt(std::string_view key, std::int32_t value) {
  return impl_->write(key, value);
}
bool Prefs::setFloat(std::string_view key, float value) {
  return impl_->write(key, value);
}
bool Prefs::setString(std::string_view key, std::string_view value) {
  return impl_->write(key, std::string(value));
}

bool Prefs::writeAll(const std::vector<PrefWrite>& writes) {
  return impl_->writeAll(writes);
}

// Tests presence only, whatever the type: with text 'abc' under a key this is true, though
// getInt() returns its default.
bool Prefs::hasKey(std::string_view key) const {
  return impl_->cache.contains(key);
}

// Deleting a key that is not in the cache counts as success and does not touch the file. Otherwise
// the row goes first and the cache entry last, so a failed delete leaves the key readable.
bool Prefs::deleteKey(std::string_view key) {
  if (impl_->cache.find(key) == impl_->cache.end()) return true;
  impl_->tryResume();
  // Looked up again because tryResume() moves the cache out and back.
  const auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return true;
  if (!impl_->db && impl_->wantsDisk) impl_->pending.emplace(key);
  if (impl_->db) {
    sqlite3_stmt* s = impl_->remove.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (!impl_->run(s, fmt::format("delete '{}'", key))) return false;
  }
  impl_->cache.erase(it);
  return true;
}

bool Prefs::deleteAll() {
  impl_->tryResume();
  if (impl_->db && !impl_->run(impl_->removeAll.get(), "delete all keys")) return false;
  // Must run before the cache is cleared: the keys in it are what tryResume() later deletes from
  // the file.
  if (!impl_->db && impl_->wantsDisk)
    for (const auto& [key, _] : impl_->cache)
      impl_->pending.insert(key);
  impl_->cache.clear();
  impl_->warned.clear();
  return true;
}

// Asks SQLite to move the WAL into the main file. With no open file there is nothing to do and the
// result is true, even if changes wait in `pending`; notSavedReason() shows that case.
bool Prefs::flush() {
  return !impl_->db || impl_->run(impl_->checkpoint.get(), "checkpoint");
}

// Comes out sorted by key, the order of the map; values are given as text and unescaped.
std::vector<PrefEntry> Prefs::entries() const {
  std::vector<PrefEntry> out;
  out.reserve(impl_->cache.size());
  for (const auto& [key, value] : impl_->cache) {
    out.push_back({key, typeOf(value), valueText(value)});
  }
  return out;
}

bool Prefs::isPersistent() const {
  return impl_->db != nullptr;
}
const std::string& Prefs::notSavedReason() const {
  return impl_->notSaved;
}
// Empty while no file is open, since a failed open clears it.
const std::string& Prefs::path() const {
  return impl_->path;
}
const std::string& Prefs::damagedCopy() const {
  return impl_->damagedCopy;
}

const std::string& Prefs::damagedWalCopy() const {
  return impl_->damagedWalCopy;
}

const std::string& Prefs::unreadableReason() const {
  return impl_->unreadable;
}

}  // namespace bp
