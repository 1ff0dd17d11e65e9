// Cash credits saturate at the 32-bit limits instead of wrapping, and a negative credit is
// refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/store/prefs.h"
#include "game/core/cash.h"
#include "game/core/static_variables.h"

namespace {

// Checks the bare sum over a table, then the credit on an in-memory store, where the returned
// balance and the saved one must agree. A negative amount is valid for the sum (100 and -40 give
// 60), but as a credit it leaves the balance as it was.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(Cash, SumsSaturateAtBothEnds) {
  struct Case {
    std::int32_t cash;
    std::int64_t amount;
    std::int32_t want;
  };
  // The rows with 64-bit limits matter most: kMax plus the largest int64 does not fit even in 64
  // bits, so widening before adding is not enough.
  const Case cases[] = {
      {0, 925, 925},
      {kMax - 10, 10, kMax},
      {kMax - 10, 11, kMax},
      {kMax, 1000, kMax},
      {kMax, std::numeric_limits<std::int64_t>::max(), kMax},
      {100, -40, 60},
      {kMin + 5, -10, kMin},
      {5, std::numeric_limits<std::int64_t>::min(), kMin},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SaturatingCashSum(c.cash, c.amount), c.want) << c.cash << " + " << c.amount;
}

TEST(Cash, ACreditPastTheTopIsStoredAsTheTop) {
  bp::Prefs prefs(bp::PrefsOptions{.inMemory = true});
  // 4025 on top of this balance would pass the limit by 3925.
  prefs.setInt(StaticVariables::sv_iprefMoneyEarned, kMax - 100);
  EXPECT_EQ(CreditCash(prefs, 4025), kMax);
  EXPECT_EQ(prefs.getInt(StaticVariables::sv_iprefMoneyEarned), kMax);
}

TEST(Cash, ANegativeCreditTakesNothingAway) {
  bp::Prefs prefs(bp::PrefsOptions{.inMemory = true});
  prefs.setInt(StaticVariables::sv_iprefMoneyEarned, 700);
  EXPECT_EQ(CreditCash(prefs, -500), 700);
  EXPECT_EQ(prefs.getInt(StaticVariables::sv_iprefMoneyEarned), 700);
}

}  // namespace
