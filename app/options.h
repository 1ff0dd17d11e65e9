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
  /// `--offline`: the device has no internet connection.
  bool offline = false;
  /// `--config-host URL`: host of the configuration documents.
  std::string configHost;
  /// `--push-service URL`: address of the push-notification service (empty: none).
  std::string pushService;
  /// `--open-notification DATA`: the additional data (a JSON object) of the notification the
  /// player opened to start the game.
  std::string openNotification;
  /// `--level N` and `--car K` as typed (checked against the scene's lists later).
  std::string level;
  std::string car;
  /// `prefs ...` arguments when that command was given.
  std::optional<std::vector<std::string>> prefs;
  /// `types` (the fields of every component) and `check` (every scene and prefab loads).
  bool types = false;
  bool check = false;
  /// `levels` and `cars`: the level and car catalogs, one entry a line.
  bool levels = false;
  bool cars = false;
  /// `autopilot --level N [--scene S] [--car K] [--data-dir D] [--record FILE]`, as typed.
  struct Autopilot {
    std::string level, scene, car, dataDir, record;
  };
  std::optional<Autopilot> autopilot;
};

/// Longest run `--seconds` takes (simulated seconds, a day).
inline constexpr double kMaxSeconds = 86400.0;
/// Smallest and largest window side `--window` takes (pixels).
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 16384;

/// `--seconds` text as a number: plain decimal ("2", "0.5", "1e3"), finite, 0 to kMaxSeconds.
/// Signs, spaces, hex floats, "inf" and "nan" are refused (nothing).
std::optional<double> parseSeconds(const std::string& text);
/// `--seed` text as a number: decimal digits only, 0 to 2^64-1 ("-1", "+7", " 5" and 2^64 are
/// refused).
std::optional<uint64_t> parseSeed(const std::string& text);

/// A 32-bit integer by the same rules: decimal digits with an optional leading "-" ("+7",
/// " 5", "0x10" and values outside 32 bits are refused).
std::optional<int32_t> parseInt32(const std::string& text);
/// A finite float by the same rules as --seconds with an optional leading "-" ("+7", " 5",
/// "0x1p3", "inf", "nan" and values beyond a float are refused).
std::optional<float> parseFloat32(const std::string& text);

struct ParsedOptions {
  Options options;
  /// Process exit status to end with at once (help printed: 0, bad option: 2), if any.
  std::optional<int> exitNow;
};

/// Parses argv. Bad options print one line on stderr naming the option; help prints usage.
/// Every option that takes a value refuses an empty or blank one.
ParsedOptions parseOptions(int argc, char** argv);

}  // namespace baypark
