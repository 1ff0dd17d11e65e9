// The two saved strings of the level video unlocks, read and written in one place.
//
// "LevelSelectionWatchVideoArray" holds the videos still to watch for each level, one decimal
// digit per entry, separated by commas. A fresh game has 25 entries of 3 without a trailing
// comma ("3,3,...,3"); once a video has been credited the whole list is rewritten with a comma
// after every entry ("3,2,3,...,3,"). Both layouts read the same. "LevelSelectionStringArray"
// holds one character per level, '1' when the level is open by videos (or is level 1).
//
// Saved data can be damaged: a counts string with the wrong number of entries, an entry that is
// not one digit, or a negative count. Reading repairs every unreadable entry to the first-run
// count of 3 (never to 0, so damage never opens a level by itself) and reports what it repaired;
// the caller logs it and writes the repaired string back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace levels {

/// Videos a level needs on a fresh game.
inline constexpr int kFirstRunVideoCount = 3;

/// What reading the counts string found.
struct VideoCounts {
  /// One count (0..9) per entry, exactly `entries` of them.
  std::vector<int> counts;
  /// One line per repaired entry ("entry 4 \"x\" is not a digit"); empty when all read well.
  std::vector<std::string> repairs;
};

/// Reads a counts string of either layout into `entries` counts, repairing what cannot be read.
VideoCounts readVideoCounts(std::string_view text, int entries);

/// The rewritten layout: every count as one digit followed by a comma ("3,2,3,").
std::string writeVideoCounts(const std::vector<int>& counts);

}  // namespace levels
