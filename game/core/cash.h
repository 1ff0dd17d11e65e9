// Cash: the one way the game credits the player's cash.
//
// The cash entry (StaticVariables::sv_iprefMoneyEarned) is a 32-bit integer of the saved
// progress, never cached: every credit reads it, adds and writes it back at once. The sum
// saturates at the largest 32-bit value instead of wrapping, so a player near the top never
// ends up with negative cash (and the addition is never undefined). Main thread only.
#pragma once

#include <cstdint>

namespace bp {
class Prefs;
}

/// Award of a completed level: 425 × level + 500 (level 1: 925, level 25: 11125).
constexpr std::int64_t LevelCashAward(int level) {
  return 425 * static_cast<std::int64_t>(level) + 500;
}

/// `cash + amount` held inside the 32-bit range (saturates at both ends).
std::int32_t SaturatingCashSum(std::int32_t cash, std::int64_t amount);

/// Adds `amount` to the saved cash and commits it; returns the new total. A total that would
/// pass 2147483647 stays at 2147483647. A negative credit is refused (nothing is written): no
/// reward can take cash away.
std::int32_t CreditCash(bp::Prefs& prefs, std::int64_t amount);
