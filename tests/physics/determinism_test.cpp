/*
 * Checks that the physics scene gives the same result each time: two child processes and this one
 * run it with seed 7, and their hashes are compared as text.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/physics/determinism_scene.h"

namespace bp {
namespace {

std::string runProbe(const char* seed) {
  const std::string cmd = std::string("\"") + DETERMINISM_PROBE + "\" " + seed;
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "cannot start " + cmd;
  std::array<char, 128> buf{};
  while (fgets(buf.data(), static_cast<int>(buf.size()), p))
    out += buf.data();
  const int rc = pclose(p);
  if (rc != 0) return "exit status " + std::to_string(rc) + ": " + out;
  return out;
}

std::string hex(uint64_t h) {
  char b[32];
  // Zero padding keeps small hashes at 16 digits, and the newline must match what the probe
  // prints.
  std::snprintf(b, sizeof b, "%016llx\n", static_cast<unsigned long long>(h));
  return b;
}

TEST(Determinism, TwoProcessesGiveBitIdenticalStatesOverThreeThousandSteps) {
  const std::string first = runProbe("7");
  const std::string second = runProbe("7");
  // A failed probe returns its error text, which stops the test here.
  ASSERT_EQ(first.size(), 17u) << first;
  EXPECT_EQ(first, second);
  EXPECT_EQ(hex(testing::runDeterminismScene(BAYPARK_ASSET_DIR, 7)), first)
      << "and the same state in this process";
  EXPECT_NE(runProbe("8"), first) << "another seed drives differently";
}

}  // namespace
}  // namespace bp
