// The daily bonus: the day cycle as a table over set dates (streaks, gaps, a year end, a
// daylight-saving weekend, a stored date in another layout, a clock moved back), the stored date
// layout, and the panel on the real menu: shown when a bonus is there, one claim per day paid
// after 0.65 s, and the menu working again once it closes.
#include "game/retention/daily_bonus_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "game/retention/daily_bonus_ui_handler.h"
#include "game/retention/local_date.h"
#include "tests/frontend/menu_fixture.h"

namespace bp::test {
namespace {

// Each store made with these options lives in memory and drops its log lines, so a table case
// leaves nothing on disk and the expected complaints about odd stored values don't clutter the
// test output.
PrefsOptions quietMemory() {
  PrefsOptions o;
  o.inMemory = true;
  o.log = [](std::string_view) {};
  return o;
}

// Dereferences the optional without a check, so it may only be given literals that fromIso
// accepts. Strings that should be refused go to fromIso directly, as in the list of bad layouts
// below.
LocalDate d(const char* iso) {
  return *LocalDate::fromIso(iso);
}

TEST(LocalDate, ReadsAndWritesOneFixedLayoutOnly) {
  EXPECT_EQ(d("2026-12-24").iso(), "2026-12-24");
  EXPECT_EQ(d("2028-02-29").iso(), "2028-02-29");
  // Shape and calendar are both tested: "2026-1-5" lacks the zero padding, "2026-12-24 00:00" is a
  // good date with text after it, and "2026-02-29" has the right shape but names a day that 2026
  // lacks, while 2028-02-29 above is a leap day and passes.
  for (const char* bad : {"", "12/24/2026", "24.12.2026 00:00:00", "2026-12-24 00:00", "2026-13-01",
                          "2026-02-29", "2026-1-5", "2026-12-32", "20261224", "abcd-ef-gh"})
    EXPECT_FALSE(LocalDate::fromIso(bad)) << bad;
}

TEST(LocalDate, CountsCalendarDays) {
  EXPECT_EQ(LocalDate::daysBetween(d("2026-12-31"), d("2027-01-01")), 1);
  EXPECT_EQ(LocalDate::daysBetween(d("2026-03-28"), d("2026-03-30")), 2);  // a 23-hour day between
  // 2028 is a leap year, so the count goes 28 to 29 February to 1 March, which makes 2; in a
  // common year it would be 1.
  EXPECT_EQ(LocalDate::daysBetween(d("2028-02-28"), d("2028-03-01")), 2);
  // The result is signed: a second date before the first gives a negative count, not its absolute
  // value.
  EXPECT_EQ(LocalDate::daysBetween(d("2026-12-24"), d("2026-12-23")), -1);
  EXPECT_EQ(d("1970-01-01").daysSinceEpoch(), 0);
  EXPECT_EQ(d("2026-12-31").plusDays(1), d("2027-01-01"));
  EXPECT_EQ(d("2027-01-01").plusDays(-1), d("2026-12-31"));
}

// Each case: what the store held (no stored day when `stored` is empty), today, and the result.
TEST(DailyBonusDayCycle, AdvancesKeepsOrRestartsTheStreak) {
  struct Case {
    const char* what;
    const char* stored;  // "" = no entry
    // This and `claimed` are written to the store only when `stored` is not empty; the first-run
    // row leaves all three keys missing.
    int day;
    int claimed;
    const char* today;
    bool available;
    int dayAfter;
    // The stored day after the run. It equals today except in the two rows with the clock moved
    // back, where the later date has to stay.
    const char* storedAfter;
  };
  // The streak grows only if the stored day is yesterday and was claimed: day 1 claimed on the
  // 23rd becomes day 2 on the 24th, but day 3 left unclaimed falls back to 1, just as a skipped
  // day does. The count runs on past five (8 becomes 9). A stored count of -4 must restart at 1,
  // where a plain increment would give -3.
  const Case cases[] = {
      {"first run", "", 0, 0, "2026-12-24", true, 1, "2026-12-24"},
      {"next day after a claim", "2026-12-23", 1, 1, "2026-12-24", true, 2, "2026-12-24"},
      {"next day without a claim", "2026-12-23", 3, 0, "2026-12-24", true, 1, "2026-12-24"},
      {"a skipped day", "2026-12-22", 3, 1, "2026-12-24", true, 1, "2026-12-24"},
      {"a week away", "2026-12-17", 4, 1, "2026-12-24", true, 1, "2026-12-24"},
      {"second open on a claimed day", "2026-12-24", 2, 1, "2026-12-24", false, 2, "2026-12-24"},
      {"second open, not claimed yet", "2026-12-24", 2, 0, "2026-12-24", true, 2, "2026-12-24"},
      {"day 9 of a streak", "2026-12-23", 8, 1, "2026-12-24", true, 9, "2026-12-24"},
      {"year end", "2026-12-31", 4, 1, "2027-01-01", true, 5, "2027-01-01"},
      {"daylight-saving weekend", "2026-03-28", 2, 1, "2026-03-29", true, 3, "2026-03-29"},
      {"a date in another layout", "12/23/2026 00:00:00", 6, 1, "2026-12-24", true, 1,
       "2026-12-24"},
      {"clock moved back after a claim", "2026-12-24", 3, 1, "2026-12-23", false, 3, "2026-12-24"},
      {"clock moved back, not claimed", "2026-12-24", 3, 0, "2026-12-23", true, 3, "2026-12-24"},
      {"a damaged day count", "2026-12-23", -4, 1, "2026-12-24", true, 1, "2026-12-24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each row, so that no key written for one case is seen by the next.
    Prefs prefs(quietMemory());
    if (*c.stored) {
      prefs.setString(DailyBonusScript::_dailyBonusStrin, c.stored);
      prefs.setInt(DailyBonusScript::_dailyBonusDaysCount, c.day);
      prefs.setInt(DailyBonusScript::_dailyBonusClaimed, c.claimed);
    }
    // The return value says whether a bonus can be claimed now; the same call also updates the
    // stored day and count, which the next lines read back.
    EXPECT_EQ(DailyBonusScript::RunDayCycle(prefs, d(c.today)), c.available);
    EXPECT_EQ(prefs.getInt(DailyBonusScript::_dailyBonusDaysCount), c.dayAfter);
    EXPECT_EQ(prefs.getString(DailyBonusScript::_dailyBonusStrin), c.storedAfter);
    // In this table a changed count together with an available bonus marks a new bonus day, and
    // that must clear the claimed flag, or the new day would count as already paid. Rows that keep
    // their count, such as the second open on an unclaimed day (2 stays 2), are left out.
    if (c.available && c.dayAfter != c.day) {
      EXPECT_EQ(prefs.getInt(DailyBonusScript::_dailyBonusClaimed), 0);
    }
  }
}

// A clock set back a day and forward again never pays one day twice.
TEST(DailyBonusDayCycle, AClockMovedBackAndForwardPaysEachDayOnce) {
  Prefs prefs(quietMemory());
  ASSERT_TRUE(DailyBonusScript::RunDayCycle(prefs, d("2026-12-24")));
  prefs.setInt(DailyBonusScript::_dailyBonusClaimed, 1);  // claimed on the 24th
  // The stored date has to stay at the 24th here. If it followed the clock back to the 23rd, the
  // next call would take the 24th for a new day and pay it again.
  EXPECT_FALSE(DailyBonusScript::RunDayCycle(prefs, d("2026-12-23")));
  EXPECT_FALSE(DailyBonusScript::RunDayCycle(prefs, d("2026-12-24")));
  EXPECT_TRUE(DailyBonusScript::RunDayCycle(prefs, d("2026-12-25")));
  // The claim on the 24th still counts as yesterday's on the 25th, so the detour through the 23rd
  // doesn't break the streak: day 1 becomes day 2.
  EXPECT_EQ(prefs.getInt(DailyBonusScript::_dailyBonusDaysCount), 2);
}

TEST(DailyBonusDayCycle, AmountsGrowForFiveDays) {
  struct Case {
    int day, amount;
  };
  // Days outside 1 to 5 are clamped to the nearest end: 9 pays the fifth day's 5000, and 0 pays
  // the first day's 500.
  for (const Case c : {Case{1, 500}, Case{2, 1000}, Case{3, 2000}, Case{4, 3000}, Case{5, 5000},
                       Case{9, 5000}, Case{0, 500}})
    EXPECT_EQ(DailyBonusScript::AmountForDay(c.day), c.amount) << "day " << c.day;
}

// ---- The panel on the real menu --------------------------------------------------------------

class DailyBonusPanel : public MenuTest {
 protected:
  // The menu is not opened here: each test calls openMenu() itself, so that it can first write a
  // streak for the day cycle to find.
  void SetUp() override {
    newRun();
    prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
  }
  /// The streak as it stood before today's start.
  void storedStreak(const char* lastDay, int day, int claimed) {
    prefs().setString(DailyBonusScript::_dailyBonusStrin, lastDay);
    prefs().setInt(DailyBonusScript::_dailyBonusDaysCount, day);
    prefs().setInt(DailyBonusScript::_dailyBonusClaimed, claimed);
  }
  // Returns the highlighted day from 1 to 5, or -1 if there is none. The loop goes on after a hit,
  // so a second highlighted day fails the test instead of going unnoticed.
  int highlighted() {
    int found = -1;
    for (int i = 1; i <= 5; ++i)
      if (shown("Canvas/DailyBonus/Card/Days/Day" + std::to_string(i) + "/Today")) {
        EXPECT_EQ(found, -1) << "two days highlighted";
        found = i;
      }
    return found;
  }
  std::string line() { return game->text("Canvas/DailyBonus/Card/Congrats"); }
};

TEST_F(DailyBonusPanel, AFirstRunShowsDayOneAndAClaimPays500AfterAMoment) {
  ASSERT_TRUE(openMenu());
  ASSERT_TRUE(shown("Canvas/DailyBonus")) << "the panel opens over the menu";
  EXPECT_TRUE(shown("Canvas/MenuPage/TopBar/DailyBonusButton/Badge"));
  EXPECT_EQ(highlighted(), 1);
  EXPECT_EQ(line(), "Congratulations! You got 500 Coins for FREE Today..!!");
  ASSERT_TRUE(press("Claim"));
  ASSERT_TRUE(press("Claim")) << "a second tap while the claim runs";
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::None);
  // The two steps bracket the 0.65 s delay: at 0.6 s nothing is paid yet, at 0.7 s the money is
  // there. The total of 500 also shows that the second tap started no second payment.
  game->advance(0.6);
  EXPECT_EQ(cash(), 0);
  game->advance(0.1);
  EXPECT_EQ(cash(), 500) << "paid once, 0.65 s after the tap";
  EXPECT_EQ(prefs().getInt(DailyBonusScript::_dailyBonusClaimed), 1);
  EXPECT_FALSE(shown("Canvas/DailyBonus"));
  EXPECT_FALSE(shown("Canvas/MenuPage/TopBar/DailyBonusButton/Badge"));
  EXPECT_EQ(game->text("Canvas/MenuPage/TopBar/Cash/Amount"), "500");
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::Menu) << "the menu's buttons work again";
  game->advance(4.0);
  ASSERT_TRUE(press("Settings"));
  game->advance(0.2);
  EXPECT_TRUE(shown("Canvas/SettingsPage"));
}

TEST_F(DailyBonusPanel, ClaimedYesterdayShowsDayTwoAndPays1000) {
  // Yesterday is taken from the fixture's calendar, not from the machine's clock, so the result
  // doesn't depend on the day the test runs.
  storedStreak(calendar.date.plusDays(-1).iso().c_str(), 1, 1);
  ASSERT_TRUE(openMenu());
  ASSERT_TRUE(shown("Canvas/DailyBonus"));
  EXPECT_EQ(highlighted(), 2);
  ASSERT_TRUE(press("Claim"));
  game->advance(0.7);
  EXPECT_EQ(cash(), 1000);
}

TEST_F(DailyBonusPanel, Day9HighlightsTheFifthDayAndPays5000) {
  // Eight claimed days up to yesterday make today day 9. The panel has only five day cells, so the
  // last one stands for all later days, and the amount stays at 5000.
  storedStreak(calendar.date.plusDays(-1).iso().c_str(), 8, 1);
  ASSERT_TRUE(openMenu());
  EXPECT_EQ(highlighted(), 5);
  EXPECT_EQ(line(), "Congratulations! You got 5000 Coins for FREE Today..!!");
  ASSERT_TRUE(press("Claim"));
  game->advance(0.7);
  EXPECT_EQ(cash(), 5000);
}

// A claimed day: the panel stays closed; the menu's bonus button opens it, and it pays nothing.
TEST_F(DailyBonusPanel, OnAClaimedDayThePanelOpensOnlyFromItsButtonAndPaysNothing) {
  storedStreak(calendar.date.iso().c_str(), 3, 1);
  ASSERT_TRUE(openMenu());
  EXPECT_FALSE(shown("Canvas/DailyBonus"));
  EXPECT_FALSE(shown("Canvas/MenuPage/TopBar/DailyBonusButton/Badge"));
  ASSERT_TRUE(press("DailyBonusButton"));
  ASSERT_TRUE(shown("Canvas/DailyBonus"));
  EXPECT_EQ(highlighted(), 3);
  EXPECT_FALSE(shown("Canvas/DailyBonus/Card/Claim")) << "nothing to claim";
  // The promised amount is tomorrow's, not today's: day 3 is claimed, so the line names the 3,000
  // of day 4.
  EXPECT_EQ(line(), "Today's bonus is yours. Come back tomorrow for 3,000 more!");
  // The claim button is hidden, so the handler is called directly: it has to refuse by itself, not
  // just rely on the button being out of reach. The second that follows is longer than the payment
  // delay, so a late payment would show.
  at("Canvas/DailyBonus").getComponent<DailyBonusUIHandler>()->OnClaimClick();
  game->advance(1.0);
  EXPECT_EQ(cash(), 0) << "a claim with no bonus available pays nothing";
  ASSERT_TRUE(press("Close"));
  EXPECT_FALSE(shown("Canvas/DailyBonus"));
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::Menu);
}

TEST_F(DailyBonusPanel, ASecondMenuVisitTheSameDayKeepsAnUnclaimedBonus) {
  ASSERT_TRUE(openMenu());
  ASSERT_TRUE(press("Close"));
  ASSERT_TRUE(openMenu());  // back from a level, the same day
  EXPECT_TRUE(shown("Canvas/DailyBonus"));
  // Still day 1: closing the panel claims nothing, and a second visit on the same date neither
  // advances nor restarts the streak.
  EXPECT_EQ(highlighted(), 1);
}

}  // namespace
}  // namespace bp::test
