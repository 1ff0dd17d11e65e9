// Values as the game reads them back: a number saved as text, a value of another type, keys
// that would break a listing.
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "store_fixtures.h"

namespace bp {
namespace {

using test::LogCapture;
using test::TempDir;

// Text is taken as a number only if the whole of it is one that fits: no spaces, no plus sign, no
// hex. 2147483648 is one above the int range and 1e40 is beyond the largest float, about 3.4e38,
// so both give the default.
TEST(PrefsTextAsNumberTest, TextThatReadsCleanlyAsTheNumberIsThatNumber) {
  TempDir dir;
  LogCapture log;
  Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
  struct Case {
    const char* text;
    bool asInt;      // false: read with getFloat
    float expected;  // the caller's default is -7
  } cases[] = {
      {"9", true, 9},
      {"-12", true, -12},
      {"2147483647", true, 2147483647.0f},
      {"2147483648", true, -7},
      {" 9", true, -7},
      {"9 ", true, -7},
      {"+9", true, -7},
      {"9.5", true, -7},
      {"0x10", true, -7},
      {"", true, -7},
      {"nine", true, -7},
      {"2.5", false, 2.5f},
      {"-0.125", false, -0.125f},
      {"1e3", false, 1000},
      {"nan", false, -7},
      {"inf", false, -7},
      {"1e40", false, -7},
      {" 2.5", false, -7},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(prefs.setString("k", c.text));
    // Drops whatever the write logged, so the count below is the read's alone. The cases share the
    // key "k" and each refused text expects its own line, so a write must let the once-per-key
    // message appear again.
    log.lines.clear();
    const float got = c.asInt ? static_cast<float>(prefs.getInt("k", -7)) : prefs.getFloat("k", -7);
    EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    if (c.expected == -7) {
      // The value that is not used is on record before anything replaces it.
      ASSERT_EQ(log.lines.size(), 1u) << c.text;
      EXPECT_NE(log.lines[0].find(std::string("holds text \"") + c.text + "\""), std::string::npos)
          << log.lines[0];
    } else {
      EXPECT_TRUE(log.lines.empty()) << c.text;
    }
  }
}

TEST(PrefsTextAsNumberTest, ReplacingAValueOfAnotherTypeLogsTheOldValue) {
  TempDir dir;
  LogCapture log;
  Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
  ASSERT_TRUE(prefs.setString("sv_iprefLevels", "lots"));
  EXPECT_EQ(prefs.getInt("sv_iprefLevels", 1), 1);
  ASSERT_TRUE(prefs.setInt("sv_iprefLevels", 3));
  // Overwriting loses the old text for good, so the log line has to carry it along with the new
  // value.
  EXPECT_EQ(log.matching({"'sv_iprefLevels' held text \"lots\"; replaced by int 3"}).size(), 1u)
      << log.lines.back();
  ASSERT_TRUE(prefs.setString("sv_iprefLevels", "9"));
  EXPECT_EQ(prefs.getInt("sv_iprefLevels", 1), 9);
}

TEST(PrefsKeysTest, KeysWithControlCharactersAreRefused) {
  TempDir dir;
  LogCapture log;
  Prefs prefs({.dataDir = dir.str(), .log = log.fn()});
  for (const char* key : {"a\tb", "a\nb", "a\rb", "\x1b[31m", "del\x7f"}) {
    EXPECT_FALSE(prefs.setInt(key, 1)) << escaped(key);
    EXPECT_FALSE(prefs.hasKey(key));
  }
  EXPECT_EQ(log.matching({"control characters"}).size(), 5u);
  // Here the tab is in the key, so the write is refused; the next one has it in the value, where
  // it is allowed.
  EXPECT_TRUE(prefs.setString("tab\tin value ok", "x") == false);
  EXPECT_TRUE(prefs.setString("name", "tab\tand\nnewline"));
}

TEST(PrefsKeysTest, EscapedTextFitsOnOneLine) {
  EXPECT_EQ(escaped("plain text, spaces ok"), "plain text, spaces ok");
  // A backslash is doubled, so an escaped tab and a backslash followed by a t stay distinct.
  EXPECT_EQ(escaped("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
  EXPECT_EQ(escaped("\x1b\x7f"), "\\x1b\\x7f");
  // Bytes from 0x80 up pass through unchanged, which keeps UTF-8 text readable.
  EXPECT_EQ(escaped("caf\xc3\xa9"), "caf\xc3\xa9");
}

}  // namespace
}  // namespace bp
