#include "app/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <regex>

namespace baypark {

ParsedOptions parseOptions(int argc, char** argv) {
  ParsedOptions r;
  Options& o = r.options;
  CLI::App app{"Baypark: park the car in the marked bay before the time runs out.", "baypark"};
  app.add_flag("--headless", o.headless, "No window and no audio device; fixed 1/60 s frames");
  app.add_option("--data-dir", o.dataDir,
                 "Folder of the saved progress (default: XDG data folder)");
  app.add_option("--scene", o.scene, "Open this scene instead of the boot scene");
  double seconds = -1;
  auto* secondsOpt =
      app.add_option("--seconds", seconds, "Run this many simulated seconds, then exit")
          ->check(CLI::Validator(
              [](std::string& v) -> std::string {
                char* end = nullptr;
                const double d = std::strtod(v.c_str(), &end);
                if (v.empty() || *end != '\0' || !(d >= 0))
                  return "expected a number of seconds >= 0, got \"" + v + "\"";
                return {};
              },
              "SECONDS"));
  app.add_option("--seed", o.seed, "Seed of the run's random numbers");
  app.add_option("--log", o.logFile, "Also write the log to this file");
  app.add_option("--script", o.scriptFile, "Play timed input actions from this file")
      ->check(CLI::ExistingFile);
  std::string window;
  auto* windowOpt = app.add_option("--window", window, "Window size WxH (default 1280x720)");
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame at exit");
  app.add_option("--level", o.level,
                 "Play level N (1-based) of the gameplay scene, skipping the menus");
  app.add_option("--car", o.car, "With --level: drive car K (0-based; default 1)");
  auto* prefs = app.add_subcommand("prefs",
                                   "Inspect or mend saved progress: list | get KEY | "
                                   "set KEY int|float|text VALUE | delete KEY");
  std::vector<std::string> prefsArgs;
  prefs->add_option("args", prefsArgs, "The prefs command and its arguments");
  prefs->allow_extras(false);
  prefs->positionals_at_end(true);
  try {
    app.parse(argc, argv);
    if (secondsOpt->count()) o.seconds = seconds;
    if (windowOpt->count()) {
      std::smatch m;
      if (!std::regex_match(window, m, std::regex(R"((\d{2,5})x(\d{2,5}))")))
        throw CLI::ValidationError("--window",
                                   "expected WxH such as 1280x720, got \"" + window + "\"");
      o.windowWidth = std::stoi(m[1]);
      o.windowHeight = std::stoi(m[2]);
    }
    if (prefs->parsed()) o.prefs = prefsArgs;
    if (!o.car.empty() && o.level.empty()) throw CLI::ValidationError("--car", "needs --level");
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    r.exitNow = 0;
  } catch (const CLI::ParseError& e) {
    std::string msg = e.what();
    if (auto nl = msg.find('\n'); nl != std::string::npos) msg.resize(nl);
    std::fprintf(stderr, "baypark: %s (see baypark --help)\n", msg.c_str());
    r.exitNow = 2;
  }
  return r;
}

}  // namespace baypark
