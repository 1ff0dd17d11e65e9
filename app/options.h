// The command line of the `baypark` executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace baypark {

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string scene;
  std::optional<double> seconds;
  uint64_t seed = 1;
  std::string logFile;
  std::string scriptFile;
  int windowWidth = 1280;
  int windowHeight = 720;
  std::string screenshot;
  /// `--level N` and `--car K` as typed (checked against the scene's lists later).
  std::string level;
  std::string car;
  /// `prefs ...` arguments when that command was given.
  std::optional<std::vector<std::string>> prefs;
};

struct ParsedOptions {
  Options options;
  /// Process exit status to end with at once (help printed: 0, bad option: 2), if any.
  std::optional<int> exitNow;
};

/// Parses argv. Bad options print one line on stderr naming the option; help prints usage.
ParsedOptions parseOptions(int argc, char** argv);

}  // namespace baypark
