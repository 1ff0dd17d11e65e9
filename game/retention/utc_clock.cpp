/*
 * Turns UTC moments into two fixed text layouts and back, and supplies the current second. Writing
 * goes through split, which cuts a moment into calendar date and time of day. Reading checks
 * length and separators first, then takes the numbers with digits and hands them to compose, which
 * refuses dates and times that do not exist. The English names come from the tables below, so the
 * locale has no part in it.
 */
#include "game/retention/utc_clock.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "engine/core/engine.h"

namespace {

using namespace std::chrono;

// Indexed by weekday::c_encoding(), which counts from Sunday as 0, so the order must stay.
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Parts {
  year_month_day date;
  hh_mm_ss<seconds> time;
};

// floor rounds towards the past, so the time of day is not negative even before 1970: one second
// before the epoch gives 1969-12-31 and 23:59:59.
Parts split(UtcSeconds t) {
  const sys_days day = floor<days>(t);
  return {year_month_day(day), hh_mm_ss<seconds>(t - day)};
}

// Reads exactly `width` decimal digits at `at`.
bool digits(std::string_view s, size_t at, size_t width, int& out) {
  if (at + width > s.size()) return false;
  for (size_t i = at; i < at + width; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  // The loop has ruled out signs and blanks, and the callers ask for at most four digits, which
  // fit an int, so the result needs no check.
  std::from_chars(s.data() + at, s.data() + at + width, out);
  return true;
}

std::optional<UtcSeconds> compose(int y, int mo, int d, int h, int mi, int s) {
  const year_month_day date{year(y), month(static_cast<unsigned>(mo)),
                            day(static_cast<unsigned>(d))};
  // ok() knows month lengths and leap years, so 29 Feb 2027 gives nothing. A second of 60 is
  // refused too. Lower bounds need no test because digits cannot yield a negative number.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return sys_days(date) + hours(h) + minutes(mi) + seconds(s);
}

}  // namespace

UtcSeconds UtcClock::now() const {
  return floor<seconds>(system_clock::now());
}

UtcSeconds UtcClock::nowOf(const bp::Engine& engine) {
  if (const UtcClock* c = engine.service<UtcClock>()) return c->now();
  return UtcClock().now();
}

std::string IsoUtcText(UtcSeconds t) {
  const Parts p = split(t);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(p.date.year()),
                     static_cast<unsigned>(p.date.month()), static_cast<unsigned>(p.date.day()),
                     p.time.hours().count(), p.time.minutes().count(), p.time.seconds().count());
}

std::optional<UtcSeconds> ParseIsoUtcText(std::string_view s) {
  int y, mo, d, h, mi, sec;
  // The length is tested first because the indexing after it needs all 20 characters.
  if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
      s[16] != ':' || s[19] != 'Z')
    return std::nullopt;
  if (!digits(s, 0, 4, y) || !digits(s, 5, 2, mo) || !digits(s, 8, 2, d) || !digits(s, 11, 2, h) ||
      !digits(s, 14, 2, mi) || !digits(s, 17, 2, sec))
    return std::nullopt;
  return compose(y, mo, d, h, mi, sec);
}

std::string FullUtcDateText(UtcSeconds t) {
  const Parts p = split(t);
  const weekday wd{floor<days>(t)};
  return fmt::format("{}, {:02} {} {:04} {:02}:{:02}:{:02} GMT", kWeekdays[wd.c_encoding()],
                     static_cast<unsigned>(p.date.day()),
                     kMonths[static_cast<unsigned>(p.date.month()) - 1],
                     static_cast<int>(p.date.year()), p.time.hours().count(),
                     p.time.minutes().count(), p.time.seconds().count());
}

std::optional<UtcSeconds> ParseFullUtcDateText(std::string_view s) {
  // "Mon, 04 Jan 2027 12:34:56 GMT"
  if (s.size() != 29 || s.substr(3, 2) != ", " || s[7] != ' ' || s[11] != ' ' || s[16] != ' ' ||
      s[19] != ':' || s[22] != ':' || s.substr(25) != " GMT")
    return std::nullopt;
  int d, y, h, mi, sec;
  if (!digits(s, 5, 2, d) || !digits(s, 12, 4, y) || !digits(s, 17, 2, h) ||
      !digits(s, 20, 2, mi) || !digits(s, 23, 2, sec))
    return std::nullopt;
  // 0 means that no name matched. The comparison is case-sensitive, so "jan" is refused.
  int mo = 0;
  for (int i = 0; i < 12; ++i)
    if (s.substr(8, 3) == kMonths[i]) mo = i + 1;
  if (mo == 0) return std::nullopt;
  const auto t = compose(y, mo, d, h, mi, sec);
  // The weekday follows from the date, so compose must succeed first. 4 Jan 2027 encodes as 1,
  // "Mon", and the same date written with "Tue" is refused.
  if (!t || s.substr(0, 3) != kWeekdays[weekday(floor<days>(*t)).c_encoding()]) return std::nullopt;
  return t;
}
