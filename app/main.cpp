// The game executable: `baypark` opens the game; see `baypark --help`.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "app/autopilot_command.h"
#include "app/check_command.h"
#include "app/command_checks.h"
#include "app/levels_command.h"
#include "app/options.h"
#include "app/output_files.h"
#include "app/prefs_command.h"
#include "app/runtime.h"
#include "app/types_command.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input_script.h"
#include "engine/render/renderer.h"
#include "game/gameplay/level_start.h"

namespace {

// Real-time frames of 1/60 s (FramePacer: the same frames a headless run plays, so a script
// drives the same way in a window), until the game quits (or `seconds` of game time pass).
void runWindowed(bp::Engine& engine, std::optional<double> seconds) {
  using clock = std::chrono::steady_clock;
  // 1/60 s is 16666.67 microseconds, rounded up here. It only sets how long to sleep; the pacer is
  // given measured time.
  const auto frame = std::chrono::microseconds(16667);
  bp::FramePacer pacer(engine);
  // No earlier time point exists to measure from, so the first tick gets one headless step. It
  // comes before the loop's test, so a limit of 0 seconds still ticks once.
  pacer.tick(engine.config().headlessFrameStep);
  auto last = clock::now();
  while (!engine.quitRequested() && (!seconds || engine.time().unscaledTime < *seconds)) {
    const auto now = clock::now();
    pacer.tick(std::chrono::duration<double>(now - last).count());
    last = now;
    // Work of 10 ms leaves about 6.7 ms to sleep. Work longer than a frame skips the sleep, and
    // the next tick is handed the longer interval.
    const auto spent = clock::now() - now;
    if (spent < frame) std::this_thread::sleep_for(frame - spent);
  }
}

// One error line on stderr; a value typed on the command line (a newline, an ESC) cannot break
// or colour it.
void sayError(const std::string& line) {
  std::fprintf(stderr, "baypark: %s\n", baypark::oneLine(line).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace baypark;
  ParsedOptions parsed = parseOptions(argc, argv);
  if (parsed.exitNow) return *parsed.exitNow;
  const Options& o = parsed.options;

  if (o.types) return runTypesCommand(std::cout);
  if (o.check) return runCheckCommand(std::cout, std::cerr);
  if (o.levels) return runLevelsCommand(defaultAssetDir(), std::cout, std::cerr);
  if (o.cars) return runCarsCommand(defaultAssetDir(), std::cout, std::cerr);
  if (o.autopilot)
    return runAutopilotCommand({o.autopilot->level, o.autopilot->scene, o.autopilot->car,
                                o.autopilot->dataDir, o.autopilot->record},
                               std::cout, std::cerr);
  // The data folder and the configuration host are checked before anything opens them: a file,
  // a FIFO or a device in the folder's place never turns into a run kept in memory.
  if (std::string err = checkDataDir(o.dataDir.empty() ? bp::defaultDataDir() : o.dataDir,
                                     o.dataDir.empty() ? "the data folder" : "--data-dir");
      !err.empty()) {
    sayError(err);
    return 2;
  }
  // The environment's host overrides the option's, and each is checked alike (an empty
  // variable is an unset one).
  const char* envHost = std::getenv("BAYPARK_CONFIG_HOST");
  for (const auto& [host, source] :
       {std::pair<std::string, const char*>{envHost ? envHost : "", "BAYPARK_CONFIG_HOST"},
        std::pair<std::string, const char*>{o.configHost, "--config-host"}}) {
    if (host.empty()) continue;
    if (std::string err = checkConfigHost(host, defaultAssetDir(), source); !err.empty()) {
      sayError(err);
      return 2;
    }
  }
  if (o.prefs) {
    if (std::string err = checkPrefsCommand(*o.prefs); !err.empty()) {
      sayError(err);
      return 2;
    }
    bp::log::setEcho(true, bp::LogLevel::Warning);
    // Only `set` may create a store; the store's own notes are shown when a change went in.
    const bool change = (*o.prefs)[0] == "set" || (*o.prefs)[0] == "delete";
    std::vector<std::string> notes;
    bp::PrefsOptions po;
    po.dataDir = o.dataDir;
    po.createIfMissing = (*o.prefs)[0] == "set";
    // A command that only looks never moves, creates or repairs anything.
    po.lookOnly = !change;
    po.log = [&notes](std::string_view line) { notes.emplace_back(line); };
    bp::Prefs prefs(po);
    if (!prefs.unreadableReason().empty()) {
      sayError("prefs " + (*o.prefs)[0] + ": " + bp::escaped(prefs.unreadableReason()) +
               "; nothing was changed");
      return 1;
    }
    const int status = runPrefsCommand(prefs, *o.prefs, std::cout, std::cerr);
    if (status == 0 && change)
      for (const std::string& line : notes)
        sayError(line);
    return status;
  }

  // Everything the command line names is checked before anything is written; the script is
  // read once, and the run plays the very script that was checked.
  std::optional<bp::InputScript> script;
  if (!o.scriptFile.empty()) {
    script = bp::InputScript::load(o.scriptFile);
    if (!script->ok()) {
      sayError("--script: " + script->error);
      return 2;
    }
  }
  // The request is checked on the run's own engine before the saved progress and the audio
  // device are opened, so that a refused one writes nothing; the level's scene is built once, for
  // the check and the start.
  RuntimeConfig rc;
  rc.dataDir = o.dataDir;
  rc.headless = o.headless;
  rc.windowWidth = o.windowWidth;
  rc.windowHeight = o.windowHeight;
  rc.seed = o.seed;
  rc.scriptFile = o.scriptFile;
  rc.script = std::move(script);
  rc.offline = o.offline;
  rc.configHost = o.configHost;
  rc.pushService = o.pushService;
  rc.openNotification = o.openNotification;
  rc.openOutputsLater = true;
  GameRuntime game(rc);
  LevelStart levelStart;
  if (!o.level.empty()) {
    levelStart.level = o.level;
    levelStart.car = o.car.empty() ? "1" : o.car;
    if (!o.scene.empty()) levelStart.scene = o.scene;
    bp::log::setEcho(false);
    std::string error;
    const bool ok = checkLevelStart(game.engine(), levelStart, error);
    bp::log::setEcho(true);
    if (!ok) {
      sayError(error);
      return 2;
    }
  } else {
    // The start scene is built now and kept for the start, so that a scene whose data is bad
    // is refused before the saved progress is opened (and so created).
    bp::Engine& engine = game.engine();
    if (!o.scene.empty() && !engine.hasScene(o.scene)) {
      sayError("--scene: no scene \"" + o.scene + "\" in the game");
      return 2;
    }
    if (o.scene.empty() && engine.buildList().empty()) {
      sayError("no start scene: " + engine.buildListError());
      return 2;
    }
    std::string why;
    std::unique_ptr<bp::Scene> first =
        engine.buildSceneAhead(o.scene.empty() ? engine.buildList()[0] : o.scene, why);
    if (!first) {
      sayError((o.scene.empty() ? "start scene: " : "--scene: ") + why);
      return 2;
    }
    engine.keepBuiltScene(std::move(first));
  }
  if (std::string error = checkOutputFiles(o, o.dataDir.empty() ? bp::defaultDataDir() : o.dataDir);
      !error.empty()) {
    sayError(error);
    return 2;
  }
  if (!o.logFile.empty() && !bp::log::setFile(o.logFile)) {
    sayError("--log: cannot write \"" + o.logFile + "\"");
    return 2;
  }

  game.openOutputs();
  if (!o.headless) {
    std::string error;
    if (!game.openWindow(error)) {
      sayError("no window: " + error + " (use --headless to run without one)");
      return 1;
    }
  }
  if (!o.level.empty()) {
    std::string error;
    if (!startLevel(game.engine(), levelStart, error)) {
      sayError(error);
      return 2;
    }
  } else if (!game.start(o.scene)) {
    return 1;
  }
  bp::Engine& engine = game.engine();
  if (o.headless) {
    if (o.seconds)
      engine.advance(*o.seconds);
    else
      while (!engine.quitRequested())
        engine.step();
  } else {
    runWindowed(engine, o.seconds);
  }
  if (!o.screenshot.empty()) {
    if (!game.renderer()) {
      sayError("--screenshot needs a window");
      return 1;
    }
    if (!game.renderer()->saveScreenshot(o.screenshot)) return 1;
  }
  // A script that checks what it sees fails the run when a check failed.
  if (const std::vector<std::string> failed = game.scriptFailures(); !failed.empty()) {
    for (const std::string& line : failed)
      sayError(line);
    sayError(fmt::format("--script: {} check(s) failed, {} held", failed.size(),
                         game.scriptChecksPassed()));
    return 1;
  }
  return 0;
}
