// Saved numbers edited to anything a 32-bit integer holds: each is read clamped into its meaning,
// and the screens that do arithmetic or indexing with them (the daily bonus, the level carousel
// and its stars, the garage, a level) run on every edge without a crash.
#include "game/core/stored_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>

#include "engine/store/prefs.h"
#include "game/core/static_variables.h"
#include "game/retention/daily_bonus_script.h"
#include "game/retention/local_date.h"
#include "tests/common/game_harness.h"
#include "tests/common/temp_dir.h"

namespace bp {
namespace {

class FixedCalendar : public LocalCalendar {
 public:
  LocalDate date{2026, 12, 24};
  LocalDate today() const override { return date; }
};

/// The edges each key is fed: both ends of an int, around zero, and one past the key's top.
std::vector<std::int32_t> edges(const PrefIntRange& r) {
  std::vector<std::int32_t> v = {INT_MIN, -1, 0, INT_MAX};
  if (r.max < INT_MAX) v.push_back(r.max + 1);
  return v;
}

/// Writes `value` to every saved integer key, as an edited file would hold it.
void fillStore(const std::string& dir, std::int32_t value) {
  PrefsOptions o;
  o.dataDir = dir;
  o.log = [](std::string_view) {};
  Prefs raw(o);
  for (const std::string& key : StoredIntKeys())
    ASSERT_TRUE(raw.setInt(key, value)) << key;
  // Checked by their readers rather than by the range table.
  raw.setInt("selectedCar", value);
  for (int level = 1; level <= 25; ++level)
    raw.setInt(StaticVariables::LevelStarsKey(level), value);
  // Claimed yesterday: the day cycle counts the streak up from the stored day.
  raw.setString(DailyBonusScript::_dailyBonusStrin, "2026-12-23");
  raw.setInt(DailyBonusScript::_dailyBonusClaimed, 1);
  raw.setString("IsGotWelcomeGift", "true");
}

TEST(StoredNumbers, EveryKeyReadsClampedIntoItsRange) {
  // Every key's edges, each fed to all keys at once (one game start per value).
  std::set<std::int32_t> values;
  testing::TempDir empty;
  testing::GameHarness probe({.dataDir = empty.path()});
  for (const std::string& key : StoredIntKeys()) {
    const std::optional<PrefIntRange> range = StoredIntRange(probe.engine(), key);
    ASSERT_TRUE(range) << key;
    for (const std::int32_t v : edges(*range))
      values.insert(v);
  }
  for (const std::int32_t stored : values) {
    testing::TempDir data;
    fillStore(data.path(), stored);
    testing::HarnessOptions h;
    h.dataDir = data.path();
    testing::GameHarness game(h);
    for (const std::string& key : StoredIntKeys()) {
      if (key == DailyBonusScript::_dailyBonusClaimed) continue;  // fillStore sets it to 1
      const PrefIntRange range = *StoredIntRange(game.engine(), key);
      const bool outside = stored < range.min || stored > range.max;
      EXPECT_EQ(game.prefs().getInt(key, -7),
                outside && range.outsideIsAbsent ? -7 : std::clamp(stored, range.min, range.max))
          << key << " stored as " << stored;
    }
  }
}

// Each edge value in every key at once, then the screens that use them: boot and menu (the daily
// bonus panel and a claim), the carousel, the garage and a level of each theme.
TEST(StoredNumbers, TheScreensRunOnEveryEdgeOfEveryKey) {
  for (const std::int32_t value : {INT_MIN, -1, 4, INT_MAX}) {
    SCOPED_TRACE(value);
    testing::TempDir data;
    fillStore(data.path(), value);
    testing::HarnessOptions h;
    h.dataDir = data.path();
    testing::GameHarness game(h);
    FixedCalendar calendar;
    game.engine().provide<LocalCalendar>(&calendar);
    ASSERT_TRUE(game.open("MenuScene")) << game.log().text();
    game.advance(2.0);
    game.press("ClaimBtn");
    game.advance(1.0);
    const int day = game.prefs().getInt(DailyBonusScript::_dailyBonusDaysCount);
    EXPECT_GE(day, 0);
    EXPECT_LE(day, kMaxDailyBonusDays);
    EXPECT_GE(game.prefs().getInt(StaticVariables::sv_iprefMoneyEarned), 0);
    for (const char* scene : {"LevelSelection", "CarSelection"}) {
      ASSERT_TRUE(game.open(scene)) << scene << ": " << game.log().text();
      game.advance(0.5);
    }
    for (const int theme : {1, 2}) {
      game.state().sv_ilevelSelected = 1;
      game.state().sv_iThemeNumber = theme;
      ASSERT_TRUE(game.open(theme == 1 ? "Game_Theme_1" : "Game_Theme_2")) << game.log().text();
      game.advance(3.5);
    }
  }
}

}  // namespace
}  // namespace bp
