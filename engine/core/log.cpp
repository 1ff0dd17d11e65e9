/*
 * Keeps one process-wide log state and sends each written line to stderr, an open file and the
 * live captures. The state is created on first use, so logging works even from the constructors of
 * static objects. A capture registers its own address there and takes it out again on destruction.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace bp {
namespace {

struct Sink {
  bool echo = true;
  LogLevel echoMin = LogLevel::Info;
  std::FILE* file = nullptr;
  std::vector<LogCapture*> captures;
};

Sink& sink() {
  static Sink s;
  return s;
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "[debug] ";
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
  }
  return "";
}

}  // namespace

namespace log {

// The echo switch and the level threshold affect stderr alone: the file and the captures receive
// every level, debug included.
void write(LogLevel level, std::string_view line) {
  Sink& s = sink();
  if (s.echo && level >= s.echoMin) {
    std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
  }
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
    // Flushed per line so that the lines so far survive if the process dies.
    std::fflush(s.file);
  }
  for (LogCapture* c : s.captures)
    c->lines_.emplace_back(line);
}

bool setFile(const std::string& path) {
  Sink& s = sink();
  // The previous file is closed before the new one is opened, so a failed open leaves no log file
  // active.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) return false;
  std::fprintf(s.file, "%.*s\n", static_cast<int>(kFileHeader.size()), kFileHeader.data());
  std::fflush(s.file);
  return true;
}

void setEcho(bool echo, LogLevel min) {
  sink().echo = echo;
  sink().echoMin = min;
}

}  // namespace log

LogCapture::LogCapture() {
  sink().captures.push_back(this);
}
LogCapture::~LogCapture() {
  std::erase(sink().captures, this);
}

bool LogCapture::contains(std::string_view text) const {
  return count(text) > 0;
}

int LogCapture::count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

std::string LogCapture::text() const {
  std::string out;
  for (const auto& l : lines_)
    out += l + "\n";
  return out;
}

}  // namespace bp
