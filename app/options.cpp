/*
 * Turns the command line into Options with CLI11, or into an exit status when the run should end
 * at once. Seconds, seed and window size are held as text while CLI11 parses; the validators for
 * seconds and seed use the same parse functions that convert the text afterwards, so a value that
 * passed will also convert. Rules that span several options come last and throw ValidationError
 * inside the same try block, which reports them like any other parse error. The parse functions
 * take the whole text or give nullopt, never a partial number.
 */
#include "app/options.h"

#include "app/command_checks.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <regex>

namespace baypark {
namespace {

// An empty or blank value is a mistake (a variable that was never set, a quoting slip), never
// a way of saying "use the default".
const CLI::Validator kNotBlank(
    [](std::string& v) -> std::string {
      // An empty string also gives npos here, so one test covers both empty and blank.
      if (v.find_first_not_of(" \t\r\n\v\f") == std::string::npos)
        return "an empty or blank value is not allowed";
      return {};
    },
    "", "NOT_BLANK");

}  // namespace

namespace {
// Plain decimal only: no sign, no spaces, no hex floats, no inf or nan.
bool plainDecimal(const std::string& text) {
  // regex_match must cover the whole text: "5.", ".5" and "1e3" pass, while ".", "+5" and "0x10"
  // do not. The static keeps the pattern from being compiled on each call.
  static const std::regex decimal(R"((\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?)");
  return std::regex_match(text, decimal);
}
}  // namespace

std::optional<double> parseSeconds(const std::string& text) {
  if (!plainDecimal(text)) return std::nullopt;
  // strtod sets errno on a range error but does not clear it on success, so an old value would be
  // mistaken for a new error.
  errno = 0;
  const double d = std::strtod(text.c_str(), nullptr);
  // Overflow such as 1e999 is refused, while 1e-999, which underflows to zero, is accepted as 0
  // seconds.
  if (errno == ERANGE && d != 0.0) return std::nullopt;
  if (!std::isfinite(d) || d < 0.0 || d > kMaxSeconds) return std::nullopt;
  return d;
}

std::optional<uint64_t> parseSeed(const std::string& text) {
  // Digits only, so signs and spaces are refused here; leading zeros are allowed and "007" is 7.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  uint64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // One more than the largest 64-bit value, 18446744073709551616, passes the digit test and is
  // refused here as out of range.
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// The sign is taken off and the rest read as a 64-bit magnitude, because the lowest value,
// -2147483648, has a magnitude that does not fit in int32_t. A second minus sign fails the digit
// test in parseSeed.
std::optional<int32_t> parseInt32(const std::string& text) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::optional<uint64_t> magnitude = parseSeed(negative ? text.substr(1) : text);
  if (!magnitude) return std::nullopt;
  // The negative side reaches one further than the positive: 2147483648 is accepted with a minus
  // and refused without. Widening to int64_t before negating keeps that case from overflowing.
  if (negative && *magnitude <= uint64_t{1} << 31)
    return static_cast<int32_t>(-int64_t(*magnitude));
  if (!negative && *magnitude < uint64_t{1} << 31) return static_cast<int32_t>(*magnitude);
  return std::nullopt;
}

// The sign is handled apart because plainDecimal takes none. Any range error is refused here, so
// 1e-999 gives nullopt, unlike in parseSeconds.
std::optional<float> parseFloat32(const std::string& text) {
  const bool negative = !text.empty() && text.front() == '-';
  const std::string magnitude = negative ? text.substr(1) : text;
  if (!plainDecimal(magnitude)) return std::nullopt;
  errno = 0;
  const float f = std::strtof(magnitude.c_str(), nullptr);
  if (errno == ERANGE || !std::isfinite(f)) return std::nullopt;
  return negative ? -f : f;
}

ParsedOptions parseOptions(int argc, char** argv) {
  ParsedOptions r;
  Options& o = r.options;
  CLI::App app{"Baypark: park the car in the marked bay before the time runs out.", "baypark"};
  app.add_flag("--headless", o.headless, "No window and no audio device; fixed 1/60 s frames");
  app.add_option("--data-dir", o.dataDir, "Folder of the saved progress (default: XDG data folder)")
      ->check(kNotBlank);
  app.add_option("--scene", o.scene, "Open this scene instead of the boot scene")->check(kNotBlank);
  std::string seconds;
  auto* secondsOpt =
      app.add_option("--seconds", seconds,
                     "Run this many simulated seconds (0 to 86400), then exit")
          ->check(CLI::Validator(
              [](std::string& v) -> std::string {
                // The validator only judges the text; the conversion waits until parsing has
                // succeeded.
                if (!parseSeconds(v))
                  return "expected a number of seconds from 0 to 86400, got \"" + v + "\"";
                return {};
              },
              "SECONDS"));
  std::string seed;
  auto* seedOpt =
      app.add_option("--seed", seed,
                     "Seed of the run's random numbers (0 to 18446744073709551615, default 1)")
          ->check(CLI::Validator(
              [](std::string& v) -> std::string {
                if (!parseSeed(v))
                  return "expected a whole number from 0 to 18446744073709551615, got \"" + v +
                         "\"";
                return {};
              },
              "SEED"));
  app.add_option("--log", o.logFile, "Also write the log to this file")->check(kNotBlank);
  app.add_option("--script", o.scriptFile, "Play timed input actions from this file")
      ->check(kNotBlank);
  std::string window;
  auto* windowOpt =
      app.add_option("--window", window, "Window size WxH (default 1280x720)")->check(kNotBlank);
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame at exit")
      ->check(kNotBlank);
  app.add_flag("--offline", o.offline, "Run as a device without an internet connection");
  app.add_option("--config-host", o.configHost,
                 "Host of the configuration documents (http://, https:// or file: address)")
      ->check(kNotBlank);
  app.add_option("--push-service", o.pushService,
                 "Address of the push-notification service (http:// or https://)")
      ->check(kNotBlank);
  app.add_option("--open-notification", o.openNotification,
                 "Start as from an opened notification whose additional data is this JSON "
                 "object, e.g. {\"coins\":\"50\"}")
      ->check(CLI::Validator(
          [](std::string& v) -> std::string {
            // With exceptions turned off, malformed text gives a discarded value, which is not an
            // object. Broken JSON and valid JSON of another kind, such as [1], therefore get the
            // same message.
            const auto data = nlohmann::json::parse(v, nullptr, false);
            if (!data.is_object()) return "expected a JSON object, got \"" + v + "\"";
            return {};
          },
          "JSON"));
  app.add_option("--level", o.level,
                 "Play level N (1-based) of the gameplay scene, skipping the menus")
      ->check(kNotBlank);
  app.add_option("--car", o.car, "With --level: drive car K (0-based; default 1)")
      ->check(kNotBlank);
  auto* prefs = app.add_subcommand("prefs",
                                   "Inspect or mend saved progress: list | get KEY | "
                                   "set KEY int|float|text VALUE | delete KEY");
  std::vector<std::string> prefsArgs;
  prefs->add_option("args", prefsArgs, "The prefs command and its arguments");
  prefs->allow_extras(false);
  // After the first positional the rest is taken as positional too, so in "prefs set KEY int -5"
  // the -5 is a value and not an unknown option.
  prefs->positionals_at_end(true);
  auto* types = app.add_subcommand(
      "types", "Print every component's fields: name, kind, unit, default, meaning");
  auto* check = app.add_subcommand(
      "check", "Load every scene and prefab without running them; exit 2 at the first bad one");
  auto* levels = app.add_subcommand("levels", "Print every level: scene, number, name, file");
  auto* cars = app.add_subcommand(
      "cars", "Print every car of the garage: number, name, object, trailer, price, heavy");
  auto* autopilot = app.add_subcommand(
      "autopilot",
      "Play a level headless with the planning autopilot; exit 0 on a 3-star win, 1 otherwise");
  // The subcommand has its own --level, --scene, --car and --data-dir, bound to this local so that
  // they do not mix with the main options of the same names.
  Options::Autopilot pilot;
  autopilot->add_option("--level", pilot.level, "Level N (1-based) of the gameplay scene")
      ->required()
      ->check(kNotBlank);
  autopilot->add_option("--scene", pilot.scene, "The gameplay scene (default Game_Theme_1)")
      ->check(kNotBlank);
  autopilot->add_option("--car", pilot.car, "Drive car K (0-based; default 1)")->check(kNotBlank);
  autopilot
      ->add_option("--data-dir", pilot.dataDir,
                   "Folder of the saved progress, which the win is saved to as a player's would be "
                   "(default: kept in memory, no save touched)")
      ->check(kNotBlank);
  autopilot->add_option("--record", pilot.record, "Write the drive as an input script")
      ->check(kNotBlank);
  try {
    app.parse(argc, argv);
    // Copied only when the subcommand was given, so whether o.autopilot is set tells the caller
    // which command to run.
    if (autopilot->parsed()) o.autopilot = pilot;
    // count() tells an absent option from one given as 0, which is a valid number of seconds.
    if (secondsOpt->count()) o.seconds = parseSeconds(seconds);
    // The dereference relies on the validator above having accepted this very text.
    if (seedOpt->count()) o.seed = *parseSeed(seed);
    if (windowOpt->count()) {
      std::smatch m;
      // "1280x720" gives the groups 1280 and 720. At most five digits a side keeps std::stoi
      // within int, so a huge number fails the pattern instead of throwing out_of_range.
      if (!std::regex_match(window, m, std::regex(R"((\d{1,5})x(\d{1,5}))")) ||
          std::stoi(m[1]) < kMinWindowSide || std::stoi(m[1]) > kMaxWindowSide ||
          std::stoi(m[2]) < kMinWindowSide || std::stoi(m[2]) > kMaxWindowSide)
        throw CLI::ValidationError("--window", "expected WxH such as 1280x720, each side from " +
                                                   std::to_string(kMinWindowSide) + " to " +
                                                   std::to_string(kMaxWindowSide) + ", got \"" +
                                                   window + "\"");
      o.windowWidth = std::stoi(m[1]);
      o.windowHeight = std::stoi(m[2]);
    }
    // A bare "prefs" sets an empty list, which still differs from no prefs command; the list must
    // be checked before its first item is used.
    if (prefs->parsed()) o.prefs = prefsArgs;
    o.types = types->parsed();
    o.check = check->parsed();
    o.levels = levels->parsed();
    o.cars = cars->parsed();
    // Concerns the main --car only; the autopilot's car is in its own struct, where --level is
    // required.
    if (!o.car.empty() && o.level.empty()) throw CLI::ValidationError("--car", "needs --level");
    if (!o.screenshot.empty() && o.headless)
      throw CLI::ValidationError("--screenshot",
                                 "needs a window, so it cannot be used with --headless");
  } catch (const CLI::CallForHelp&) {
    // Help is a ParseError to CLI11 as well, so its handler has to stand before the general one;
    // otherwise asking for help would end with status 2.
    std::cout << app.help();
    r.exitNow = 0;
  } catch (const CLI::ParseError& e) {
    // One line whatever the values hold: a newline or an ESC typed into one is escaped.
    std::fprintf(stderr, "baypark: %s (see baypark --help)\n", oneLine(e.what()).c_str());
    r.exitNow = 2;
  }
  // After an error the options may be partly filled, so a caller has to look at exitNow before
  // using them.
  return r;
}

}  // namespace baypark
