// The engine's debug log: one process-wide sink of free-text lines.
//
// Game code writes diagnostics here (never shown to the player). Lines go to stderr unless
// silenced, to an optional file (the app's --log), and to every live LogCapture, which is how
// tests read what was logged. Main thread only.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace bp {

enum class LogLevel { Debug, Info, Warning, Error };

namespace log {

/// First line of every file setFile writes: a file that starts with it is a log of ours.
inline constexpr std::string_view kFileHeader = "# baypark log";

/// Writes one line at `level`.
void write(LogLevel level, std::string_view line);
/// Also writes every line to `path`, replacing what it held, after a first line that starts with
/// kFileHeader (empty closes the file). Returns false if it cannot open.
bool setFile(const std::string& path);
/// Echo lines of at least `min` to stderr (default Info); pass false to silence stderr.
void setEcho(bool echo, LogLevel min = LogLevel::Info);

template <class... A>
void debug(fmt::format_string<A...> f, A&&... a) {
  write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void info(fmt::format_string<A...> f, A&&... a) {
  write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void warn(fmt::format_string<A...> f, A&&... a) {
  write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) {
  write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

}  // namespace log

/// Records every line logged while it lives. Captures nest; each sees all lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Lines logged since construction (or the last clear), oldest first.
  const std::vector<std::string>& lines() const { return lines_; }
  /// True if any line contains `text`.
  bool contains(std::string_view text) const;
  /// Number of lines that contain `text`.
  int count(std::string_view text) const;
  void clear() { lines_.clear(); }
  /// All lines joined by newlines (for failure messages).
  std::string text() const;

 private:
  friend void log::write(LogLevel, std::string_view);
  std::vector<std::string> lines_;
};

}  // namespace bp
