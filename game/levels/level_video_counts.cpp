/*
 * Converts between the saved comma-separated text and a list of counts. Reading yields exactly the
 * requested number of entries whatever the text holds, and writing produces text that reads back
 * without repairs for that same number.
 */
#include "game/levels/level_video_counts.h"

#include <fmt/format.h>

namespace levels {

namespace {

// Drops one empty part at the end: "3,2," gives "3" and "2", "3,," gives "3" and an empty part,
// and empty text gives no parts.
std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t begin = 0;
  while (true) {
    const size_t comma = text.find(',', begin);
    if (comma == std::string_view::npos) {
      parts.push_back(text.substr(begin));
      break;
    }
    parts.push_back(text.substr(begin, comma - begin));
    begin = comma + 1;
  }
  // The rewritten layout ends with a comma: the empty part after it is not an entry.
  if (!parts.empty() && parts.back().empty()) parts.pop_back();
  return parts;
}

}  // namespace

VideoCounts readVideoCounts(std::string_view text, int entries) {
  VideoCounts out;
  const std::vector<std::string_view> parts = splitAtCommas(text);
  if (static_cast<int>(parts.size()) != entries)
    out.repairs.push_back(fmt::format("{} entries instead of {}", parts.size(), entries));
  // Filled in advance, so the branches below that merely report a repair leave the entry at the
  // first-run count.
  out.counts.assign(entries, kFirstRunVideoCount);
  for (int i = 0; i < entries; ++i) {
    if (i >= static_cast<int>(parts.size())) {
      out.repairs.push_back(fmt::format("entry {} is missing", i));
      continue;
    }
    const std::string_view part = parts[i];
    if (part.size() == 1 && part[0] >= '0' && part[0] <= '9') {
      out.counts[i] = part[0] - '0';
    } else if (part.size() > 1 && part[0] == '-') {
      out.repairs.push_back(fmt::format("entry {} \"{}\" is negative", i, part));
    } else {
      out.repairs.push_back(fmt::format("entry {} \"{}\" is not one digit", i, part));
    }
  }
  return out;
}

std::string writeVideoCounts(const std::vector<int>& counts) {
  std::string text;
  text.reserve(counts.size() * 2);
  for (int c : counts) {
    // Clamped to keep one character per entry: 12 is written as 9 and -1 as 0.
    text.push_back(static_cast<char>('0' + (c < 0 ? 0 : c > 9 ? 9 : c)));
    text.push_back(',');
  }
  return text;
}

}  // namespace levels
