// Behaviour of Prefs as the game sees it: values, defaults, types, deletion and reopening.
#include "engine/store/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <variant>

#include "store_fixtures.h"

namespace bp {
namespace {

using test::LogCapture;
using test::TempDir;

// Each test gets a folder and a log of its own, shared by each Prefs it opens: a second open()
// finds what the first left on disk, and log lines add up across reopenings. Both members outlive
// the test body's locals, so a Prefs is destroyed before the folder and the log it was given.
class PrefsTest : public ::testing::Test {
 protected:
  // Builds the Prefs directly in the caller's variable, with no copy or move. As a temporary, as
  // in open().getInt(...), it is destroyed at the end of that statement.
  Prefs open() { return Prefs({.dataDir = dir.str(), .log = log.fn()}); }

  TempDir dir;
  LogCapture log;
};

// How the game keeps the player's progress: open the store in the data folder, read with a
// default, write (each write is on disk when the call returns) and find it all after a restart.
TEST_F(PrefsTest, TutorialSaveProgressAndFindItAfterRestart) {
  {
    Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
    ASSERT_TRUE(prefs.isPersistent());
    EXPECT_EQ(prefs.path(), dir.sub("prefs.db"));

    EXPECT_EQ(prefs.getInt("cash"), 0);                // nothing saved yet: 0
    EXPECT_EQ(prefs.getInt("levels.unlocked", 1), 1);  // ... or the caller's default
    EXPECT_EQ(prefs.getString("player.name"), "");     // absent text reads ""

    EXPECT_TRUE(prefs.setInt("cash", 250));  // true: committed to disk
    EXPECT_TRUE(prefs.setInt("level.3.stars", 2));
    EXPECT_TRUE(prefs.setFloat("volume.music", 0.75f));
    EXPECT_TRUE(prefs.setString("player.name", "Ana"));
    EXPECT_EQ(prefs.getInt("cash"), 250);  // visible to the next read at once
  }                                        // no save step at exit: there is nothing left to save

  Prefs prefs = open();
  EXPECT_EQ(prefs.getInt("cash"), 250);
  EXPECT_FLOAT_EQ(prefs.getFloat("volume.music"), 0.75f);
  EXPECT_EQ(prefs.getString("player.name"), "Ana");

  // `prefs list` prints entries(): every key, sorted, with its type and value as text.
  const std::vector<PrefEntry> all = prefs.entries();
  // The four keys written above. "levels.unlocked" was only read with a default, and reading must
  // not create a key.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].key, "cash");
  EXPECT_EQ(all[0].type, PrefType::Int);
  EXPECT_EQ(all[0].value, "250");

  // Testers reset everything with deleteAll().
  EXPECT_TRUE(prefs.deleteAll());
  EXPECT_FALSE(prefs.hasKey("cash"));
  EXPECT_TRUE(log.lines.empty());
}

using Stored = std::variant<std::int32_t, float, std::string>;

// get_if returns null for each type the variant does not hold, so just one of the three setters
// runs. The ASSERT ends this helper only; the caller's loop goes on with the next case.
void store(Prefs& p, const std::string& key, const Stored& v) {
  bool ok = false;
  if (auto* i = std::get_if<std::int32_t>(&v)) ok = p.setInt(key, *i);
  if (auto* f = std::get_if<float>(&v)) ok = p.setFloat(key, *f);
  if (auto* s = std::get_if<std::string>(&v)) ok = p.setString(key, *s);
  ASSERT_TRUE(ok) << key;
}

// The defaults -7 and "absent" are not among the tested values, so a missing key or one of the
// wrong type cannot pass for the right value. A new case must avoid them too.
void expectStored(const Prefs& p, const std::string& key, const Stored& v) {
  if (auto* i = std::get_if<std::int32_t>(&v)) {
    EXPECT_EQ(p.getInt(key, -7), *i) << key;
  }
  if (auto* f = std::get_if<float>(&v)) {
    const float got = p.getFloat(key, -7.0f);
    EXPECT_EQ(got, *f) << key;
    // -0.0f == 0.0f is true, so the comparison above would not notice a lost sign.
    EXPECT_EQ(std::signbit(got), std::signbit(*f)) << key;
  }
  if (auto* s = std::get_if<std::string>(&v)) {
    EXPECT_EQ(p.getString(key, "absent"), *s) << key;
  }
}

TEST_F(PrefsTest, ValuesRoundTripExactlyBeforeAndAfterReopen) {
  // The type of each initializer picks the variant's alternative: 3.0f is stored as a float, 42 as
  // an int. "text.nul" passes its length, 6 + 1 + 5 = 12, because a string built from the bare
  // literal would stop at the NUL and hold just "before".
  const std::vector<std::pair<std::string, Stored>> cases = {
      {"int.zero", 0},
      {"int.negative", -1},
      {"int.min", std::numeric_limits<std::int32_t>::min()},
      {"int.max", std::numeric_limits<std::int32_t>::max()},
      {"float.fraction", 0.1f},
      {"float.negative.zero", -0.0f},
      {"float.whole", 3.0f},
      {"float.tiny", std::numeric_limits<float>::denorm_min()},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.infinity", std::numeric_limits<float>::infinity()},
      {"text.empty", std::string()},
      {"text.spaces", std::string("  Bay Park  garage ")},
      {"text.commas", std::string("a,b,,c,")},
      {"text.quotes", std::string("it's \"quoted\"; DROP TABLE prefs; --")},
      {"text.unicode", std::string("Fahrzeug — 駐車場 🚗 ñ")},
      {"text.newlines", std::string("line one\nline two\r\n\ttab")},
      {"text.nul", std::string("before\0after", 12)},
      {"text.long", std::string(200000, 'x')},
      {"key with spaces, commas and ünïcode 🚗", 42},
  };
  {
    Prefs prefs = open();
    for (const auto& [key, value] : cases) {
      store(prefs, key, value);
      expectStored(prefs, key, value);
    }
  }
  // The first Prefs is gone with its block, so this pass reads what reached the disk.
  Prefs reopened = open();
  for (const auto& [key, value] : cases)
    expectStored(reopened, key, value);
  EXPECT_EQ(reopened.entries().size(), cases.size());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PrefsTest, AbsentKeysReadTheDefault) {
  Prefs prefs = open();
  prefs.setInt("present", 5);
  EXPECT_FALSE(prefs.hasKey("absent"));
  EXPECT_EQ(prefs.getInt("absent"), 0);
  EXPECT_EQ(prefs.getInt("absent", -3), -3);
  EXPECT_EQ(prefs.getFloat("absent"), 0.0f);
  EXPECT_EQ(prefs.getFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(prefs.getString("absent"), "");
  EXPECT_EQ(prefs.getString("absent", "none"), "none");
  // A match that ignored case would return the 5 stored under "present".
  EXPECT_EQ(prefs.getInt("Present"), 0) << "keys are case-sensitive";
  EXPECT_TRUE(log.lines.empty()) << "absence is not an error";
}

TEST_F(PrefsTest, ReadingAnotherTypeGivesTheDefaultAndLogsOncePerKey) {
  Prefs prefs = open();
  prefs.setString("player.name", "Ana");
  prefs.setInt("cash", 10);
  prefs.setFloat("volume", 0.5f);

  EXPECT_EQ(prefs.getInt("player.name", 7), 7);
  EXPECT_EQ(prefs.getFloat("cash", 1.5f), 1.5f) << "an int is not silently read as a float";
  EXPECT_EQ(prefs.getInt("volume", 3), 3);
  EXPECT_EQ(prefs.getString("cash", "d"), "d");
  // Four mismatched reads, three lines: "cash" was read both as a float and as text, and the
  // second read adds nothing. The limit counts per key, not per key and requested type.
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.matching({"'player.name'", "text", "int"}).size(), 1u) << log.lines[0];
  EXPECT_EQ(log.matching({"'cash'", "float"}).size(), 1u);

  EXPECT_EQ(prefs.getInt("player.name", 7), 7);
  EXPECT_EQ(log.lines.size(), 3u) << "a key read every frame must not flood the log";
  EXPECT_EQ(prefs.getString("player.name"), "Ana") << "the stored value is untouched";
}

TEST_F(PrefsTest, WritingAnotherTypeReplacesValueAndType) {
  {
    Prefs prefs = open();
    prefs.setString("slot", "garage");
    ASSERT_TRUE(prefs.setInt("slot", 3));
    EXPECT_EQ(prefs.getInt("slot"), 3);
    // The text "garage" is gone, not kept beside the int, so a text read falls back to its
    // default.
    EXPECT_EQ(prefs.getString("slot", "d"), "d");
    ASSERT_TRUE(prefs.setFloat("slot", 1.25f));
    EXPECT_EQ(prefs.getFloat("slot"), 1.25f);
  }
  Prefs prefs = open();
  EXPECT_EQ(prefs.getFloat("slot"), 1.25f);
  const auto all = prefs.entries();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].type, PrefType::Float);
  EXPECT_EQ(all[0].value, "1.25");
}

TEST_F(PrefsTest, DeletedKeysStayDeletedAfterReopen) {
  {
    Prefs prefs = open();
    prefs.setInt("a", 1);
    prefs.setString("b", "two");
    prefs.setFloat("c", 3.0f);
    EXPECT_TRUE(prefs.deleteKey("a"));
    // Deleting an absent key counts as success: the result the caller wants already holds.
    EXPECT_TRUE(prefs.deleteKey("never.there"));
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_EQ(prefs.getInt("a", -1), -1);
    EXPECT_TRUE(prefs.hasKey("b"));
  }
  {
    Prefs prefs = open();
    EXPECT_FALSE(prefs.hasKey("a"));
    EXPECT_EQ(prefs.getString("b"), "two");
    EXPECT_TRUE(prefs.deleteAll());
    EXPECT_TRUE(prefs.entries().empty());
  }
  Prefs prefs = open();
  EXPECT_TRUE(prefs.entries().empty());
  EXPECT_TRUE(prefs.setInt("after.reset", 1)) << "deleteAll keeps the store usable";
  EXPECT_TRUE(prefs.flush());
  // `prefs` is still open here, so the value has to be visible to a second Prefs on the same
  // folder.
  EXPECT_EQ(open().getInt("after.reset"), 1);
}

TEST_F(PrefsTest, EntriesAreSortedBytewiseWithValuesAsText) {
  Prefs prefs = open();
  prefs.setString("é", "accent");
  prefs.setInt("b", -12);
  prefs.setFloat("a.b", 0.5f);
  prefs.setString("B", "upper, with comma");
  prefs.setInt("a", 1);
  std::vector<std::string> keys, values;
  for (const auto& e : prefs.entries()) {
    keys.push_back(e.key);
    values.push_back(std::string(prefTypeName(e.type)) + ":" + e.value);
  }
  // Byte order puts 'B' (0x42) before 'a' (0x61), "a" before the longer "a.b", and "é" last, since
  // its UTF-8 form starts with 0xC3. An order that ignored case would differ.
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "a.b", "b", "é"}));
  EXPECT_EQ(values, (std::vector<std::string>{"text:upper, with comma", "int:1", "float:0.5",
                                              "int:-12", "text:accent"}));
}

TEST_F(PrefsTest, RejectedWritesKeepThePreviousValue) {
  Prefs prefs = open();
  prefs.setFloat("speed", 2.0f);
  EXPECT_FALSE(prefs.setFloat("speed", std::nanf("")));
  EXPECT_EQ(prefs.getFloat("speed"), 2.0f);
  EXPECT_EQ(log.matching({"NaN", "'speed'"}).size(), 1u);
  EXPECT_FALSE(prefs.setInt("", 1));
  EXPECT_FALSE(prefs.hasKey(""));
  EXPECT_EQ(log.lines.size(), 2u);
}

// A batch is one transaction: all of its values or, when one is refused, none of them.
TEST_F(PrefsTest, WriteAllStoresEveryValueOrNone) {
  {
    Prefs prefs = open();
    prefs.setInt("cash", 900);
    EXPECT_TRUE(prefs.writeAll({{"cash", 400}, {"cars", std::string("11")}, {"speed", 1.5f}}));
    EXPECT_EQ(prefs.getInt("cash"), 400);
    // The bad entry comes last, after two good ones, so a batch stored value by value would leave
    // cash at 0 and cars at "111".
    EXPECT_FALSE(prefs.writeAll({{"cash", 0}, {"cars", std::string("111")}, {"", 1}}));
    EXPECT_FALSE(prefs.writeAll({{"cash", 0}, {"speed", std::nanf("")}}));
    EXPECT_EQ(prefs.getInt("cash"), 400);
    EXPECT_EQ(prefs.getString("cars"), "11");
  }
  Prefs prefs = open();
  EXPECT_EQ(prefs.getInt("cash"), 400);
  EXPECT_EQ(prefs.getString("cars"), "11");
  EXPECT_EQ(prefs.getFloat("speed"), 1.5f);
}

TEST_F(PrefsTest, InMemoryStoreWritesNothingToDisk) {
  // inMemory takes precedence over the dataDir given beside it: isPersistent() is false, yet
  // writes and flush() still report success. A caller cannot take a true result alone as proof
  // that data is on disk.
  Prefs prefs({.dataDir = dir.str(), .log = log.fn(), .inMemory = true});
  EXPECT_FALSE(prefs.isPersistent());
  EXPECT_TRUE(prefs.setInt("cash", 5));
  EXPECT_EQ(prefs.getInt("cash"), 5);
  EXPECT_TRUE(prefs.flush());
  EXPECT_TRUE(std::filesystem::is_empty(dir.str()));
}

// The file layout other tools rely on: a meta table with schema_version.
int64_t schemaVersion(const std::string& path) {
  // Reads through a connection of its own, opened read-only so that the check can neither create
  // nor change the store. If the table or the row is missing, the result is -1: a failed prepare
  // leaves s null, and stepping a null statement returns an error code rather than SQLITE_ROW.
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'schema_version'", -1, &s, nullptr);
  const int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is still open.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return v;
}

TEST_F(PrefsTest, StoreFromANewerBuildIsUsedAsIsNotMovedAside) {
  { open().setInt("cash", 900); }
  EXPECT_EQ(schemaVersion(dir.sub("prefs.db")), 1);
  // Plain SQLite plays the newer build: it raises the version from 1 to 9 and adds a further
  // table.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.sub("prefs.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE meta SET value = 9 WHERE key = 'schema_version';"
                         "CREATE TABLE garage(car TEXT);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  Prefs prefs = open();
  // An empty result means the store was not set aside as damaged, so the cash below is read from
  // the original file.
  EXPECT_TRUE(prefs.damagedCopy().empty());
  EXPECT_EQ(prefs.getInt("cash"), 900);
  EXPECT_TRUE(prefs.setInt("cash", 901));
  EXPECT_EQ(log.matching({"schema version 9", "newer"}).size(), 1u);
  EXPECT_EQ(schemaVersion(dir.sub("prefs.db")), 9) << "an older build must not downgrade it";
}

}  // namespace
}  // namespace bp
