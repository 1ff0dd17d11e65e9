/*
 * Reads a whole name as an int; leftover characters, or a value too large for int, give nothing.
 */
#include "game/gameplay/name_number.h"

#include <charconv>

std::optional<int> numberInName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  int value = 0;
  const char* end = name.data() + name.size();
  auto [ptr, ec] = std::from_chars(name.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}
