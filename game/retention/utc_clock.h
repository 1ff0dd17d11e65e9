// UtcClock: the moment "now" in UTC, to the second, and the two fixed text layouts the game
// stores and sends times in.
//
// Code that schedules by the wall clock asks UtcClock::nowOf(engine): the engine service of that
// type when one is provided (tests provide one to move time), else the system clock. Times are
// UTC throughout, so neither a daylight-saving change nor the player's locale moves anything
// already scheduled. Main thread only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace bp {
class Engine;
}

using UtcSeconds = std::chrono::sys_seconds;

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  /// The current UTC moment (whole seconds).
  virtual UtcSeconds now() const;

  /// Now from `engine`'s UtcClock service, else from the system clock.
  static UtcSeconds nowOf(const bp::Engine& engine);
};

/// "2027-01-04T12:34:56Z": ISO 8601, UTC, whole seconds.
std::string IsoUtcText(UtcSeconds t);
/// Reads exactly the layout of IsoUtcText (a real calendar moment); nothing otherwise.
std::optional<UtcSeconds> ParseIsoUtcText(std::string_view text);

/// "Mon, 04 Jan 2027 12:34:56 GMT": weekday, day, month name, four-digit year and 24-hour time
/// with seconds, in English whatever the locale, marked as UTC (the layout of HTTP dates).
std::string FullUtcDateText(UtcSeconds t);
/// Reads exactly the layout of FullUtcDateText; nothing otherwise (also for a weekday that does
/// not match the date).
std::optional<UtcSeconds> ParseFullUtcDateText(std::string_view text);
