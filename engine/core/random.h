// Seedable random numbers. The engine owns one generator for the whole run, seeded from the
// app's --seed, so that a run is repeatable. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace bp {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  /// Restarts the sequence from `seed`.
  void seed(uint64_t seed) { gen_.seed(seed); }
  /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  /// Float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  /// Float in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace bp
