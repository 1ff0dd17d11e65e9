// The range of meaning of every saved integer the game reads.
//
// Saved progress is a file a player (or a damaged disk) can change, so a number read back may be
// anything a 32-bit integer holds. The game opens its store with StoredIntRange as the store's
// range table (bp::PrefsOptions::intRange), so every integer read is clamped into its meaning
// before any rule does arithmetic or indexing with it: stars 0 to 3, a day count that can be
// counted up, cash that cannot be negative; a stars entry outside 0..3 counts as none. Keys
// missing here read as stored: the settings' choices and the remembered car ("selectedCar"),
// whose readers check them against what exists and say so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/prefs.h"

/// Longest daily-bonus streak kept (days; about 2,700 years of daily play).
inline constexpr int kMaxDailyBonusDays = 1'000'000;

namespace bp {
class Engine;
}

/// The range of saved integer `key` in the game of `engine` (the level and car counts come from
/// its catalogs), or empty for a key without one.
std::optional<bp::PrefIntRange> StoredIntRange(const bp::Engine& engine, std::string_view key);

/// Every saved integer key with a range, a stars key standing for all of them (tests feed each
/// the edges of a 32-bit integer).
std::vector<std::string> StoredIntKeys();
