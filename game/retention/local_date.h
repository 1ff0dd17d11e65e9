// LocalDate: a calendar day of the player's local time, and the clock the game asks for today.
//
// Days are counted on the calendar, never from elapsed seconds, so a daylight-saving change (a
// 23- or 25-hour day), a leap year or a year end is one day like any other. Stored dates use one
// fixed layout, ISO 8601 ("2026-12-24"), whatever the platform's locale.
//
// LocalCalendar is what game code asks for today's date: the engine service of that type when one
// is provided (tests provide one to set the date), else the system's local time. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bp {
class Engine;
}

struct LocalDate {
  int year = 1970;
  int month = 1;  ///< 1..12
  int day = 1;    ///< 1..31

  /// The date as "YYYY-MM-DD".
  std::string iso() const;
  /// Reads "YYYY-MM-DD" (exactly that layout, a real calendar day); nothing otherwise.
  static std::optional<LocalDate> fromIso(std::string_view text);
  /// Days since 1970-01-01 (negative before). Pure arithmetic on the calendar.
  long daysSinceEpoch() const;
  /// The date `days` after 1970-01-01.
  static LocalDate fromDaysSinceEpoch(long days);
  /// `later` - `earlier` in calendar days.
  static long daysBetween(const LocalDate& earlier, const LocalDate& later) {
    return later.daysSinceEpoch() - earlier.daysSinceEpoch();
  }
  /// The date `n` days later (earlier when negative).
  LocalDate plusDays(long n) const { return fromDaysSinceEpoch(daysSinceEpoch() + n); }
  bool operator==(const LocalDate&) const = default;
};

class LocalCalendar {
 public:
  virtual ~LocalCalendar() = default;
  /// Today's date in the player's local time.
  virtual LocalDate today() const;

  /// Today from `engine`'s LocalCalendar service, else from the system clock.
  static LocalDate todayOf(const bp::Engine& engine);
};
