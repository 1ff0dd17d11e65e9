#include "engine/core/random.h"

namespace bp {

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Own arithmetic instead of std::uniform_int_distribution, whose output differs by library.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(gen_() % span));
}

float Random::range(float lo, float hi) {
  const double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740991.0);
  return static_cast<float>(lo + (hi - lo) * unit);
}

}  // namespace bp
