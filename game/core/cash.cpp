/*
 * Adds to the saved cash balance, stopping at the 32-bit limits instead of wrapping.
 */
#include "game/core/cash.h"

#include <algorithm>
#include <limits>

#include "engine/store/prefs.h"
#include "game/core/static_variables.h"

std::int32_t SaturatingCashSum(std::int32_t cash, std::int64_t amount) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  // amount is clamped first so that the 64-bit sum itself can never overflow.
  const std::int64_t sum = static_cast<std::int64_t>(cash) + std::clamp(amount, lo - hi, hi - lo);
  // With cash 2147483000, an amount of 1000 sums to 2147484000 and comes back as 2147483647.
  return static_cast<std::int32_t>(std::clamp(sum, lo, hi));
}

std::int32_t CreditCash(bp::Prefs& prefs, std::int64_t amount) {
  // A negative amount writes nothing and returns the balance as it stands.
  if (amount < 0) return prefs.getInt(StaticVariables::sv_iprefMoneyEarned);
  const std::int32_t total =
      SaturatingCashSum(prefs.getInt(StaticVariables::sv_iprefMoneyEarned), amount);
  prefs.setInt(StaticVariables::sv_iprefMoneyEarned, total);
  return total;
}
