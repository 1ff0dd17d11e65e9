/*
 * Splits a behaviour list at its commas, then each entry at "=" and "@", into a network name, a
 * mode and an optional load time. Entries are applied from left to right to a working copy that
 * starts from the caller's values, so a later entry overrides an earlier one and a slot that no
 * entry names keeps its settings. The first bad entry ends the parse with a message, before the
 * copy is written back.
 */
#include "game/monetisation/desktop_ad_behaviour.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <vector>

namespace {

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// The number must fill the whole piece, so "0.5x" fails. `out == out` is false for NaN, which
// would slip through the callers' range checks because both comparisons with it are false.
bool parseNumber(std::string_view s, double& out) {
  s = trimBlanks(s);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out == out;
}

}  // namespace

std::string ParseDesktopAdBehaviours(std::string_view behaviours, DesktopAdBehaviours& out) {
  DesktopAdBehaviours result = out;
  size_t start = 0;
  // `<=` lets a trailing comma give one last empty piece: in "all=none," the comma is at 8, so
  // `start` becomes 9, the size, and the loop ends at the break below. An empty list ends the same
  // way, while "all=none,,third=fail" is an error.
  while (start <= behaviours.size()) {
    size_t end = behaviours.find(',', start);
    if (end == std::string_view::npos) end = behaviours.size();
    const std::string_view piece = trimBlanks(behaviours.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) {
      if (end == behaviours.size()) break;
      return fmt::format("empty entry in \"{}\"", behaviours);
    }
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos)
      return fmt::format("\"{}\": expected NAME=MODE[@SECONDS]", piece);
    std::string name(trimBlanks(piece.substr(0, eq)));
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view mode = trimBlanks(piece.substr(eq + 1));
    std::vector<int> slots;
    if (name == "all")
      slots = {0, 1, 2};
    else if (name == "ironsource")
      slots = {0};
    else if (name == "admob")
      slots = {1};
    else if (name == "third")
      slots = {2};
    else
      return fmt::format("\"{}\": expected ironsource, admob, third or all", name);
    // A negative value marks an entry without "@", whose slots keep the load time they had: after
    // "all=ready@3,third=fail" slot 2 still takes 3 seconds.
    double seconds = -1.0;
    if (const size_t at = mode.find('@'); at != std::string_view::npos) {
      if (!parseNumber(mode.substr(at + 1), seconds) || seconds < 0.0 || seconds > 3600.0)
        return fmt::format("\"{}\": load time must be 0 to 3600 seconds", piece);
      mode = trimBlanks(mode.substr(0, at));
    }
    for (int s : slots) {
      DesktopAdBehaviour& b = result[s];
      if (mode == "ready") {
        b.fill = 1.0;
        b.showFails = false;
      } else if (mode == "none") {
        b.fill = 0.0;
        b.showFails = false;
      } else if (mode == "fail") {
        b.fill = 1.0;
        b.showFails = true;
      } else {
        double fill = 0.0;
        if (!parseNumber(mode, fill) || fill < 0.0 || fill > 1.0)
          return fmt::format("\"{}\": mode must be ready, none, fail or a fill 0..1", piece);
        b.fill = fill;
        b.showFails = false;
      }
      if (seconds >= 0.0) b.loadSeconds = seconds;
    }
  }
  out = result;
  return {};
}
