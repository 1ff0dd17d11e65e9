// The game executable: `baypark` opens the game; see `baypark --help`.
#include <cstdio>
#include <iostream>

#include "app/options.h"
#include "app/prefs_command.h"
#include "app/runtime.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"

int main(int argc, char** argv) {
  using namespace baypark;
  ParsedOptions parsed = parseOptions(argc, argv);
  if (parsed.exitNow) return *parsed.exitNow;
  const Options& o = parsed.options;

  if (o.prefs) {
    if (std::string err = checkPrefsCommand(*o.prefs); !err.empty()) {
      std::fprintf(stderr, "baypark: %s\n", err.c_str());
      return 2;
    }
    bp::log::setEcho(true, bp::LogLevel::Warning);
    bp::PrefsOptions po;
    po.dataDir = o.dataDir;
    bp::Prefs prefs(po);
    return runPrefsCommand(prefs, *o.prefs, std::cout, std::cerr);
  }

  // Everything the command line names is checked before anything is written.
  if (!o.scriptFile.empty()) {
    bp::InputScript script = bp::InputScript::load(o.scriptFile);
    if (!script.ok()) {
      std::fprintf(stderr, "baypark: --script: %s\n", script.error.c_str());
      return 2;
    }
  }
  if (!o.scene.empty()) {
    bp::log::setEcho(false);
    bp::Engine probe(bp::EngineConfig{defaultAssetDir()});
    bp::log::setEcho(true);
    if (!probe.hasScene(o.scene)) {
      std::fprintf(stderr, "baypark: --scene: no scene \"%s\" in the game\n", o.scene.c_str());
      return 2;
    }
  }
  if (!o.logFile.empty() && !bp::log::setFile(o.logFile)) {
    std::fprintf(stderr, "baypark: --log: cannot write \"%s\"\n", o.logFile.c_str());
    return 2;
  }

  RuntimeConfig rc;
  rc.dataDir = o.dataDir;
  rc.headless = true;
  rc.seed = o.seed;
  rc.scriptFile = o.scriptFile;
  if (!o.headless) bp::log::info("no window in this build yet: running headless");
  GameRuntime game(rc);
  if (!game.start(o.scene)) return 1;
  bp::Engine& engine = game.engine();
  if (o.seconds) {
    engine.advance(*o.seconds);
  } else {
    while (!engine.quitRequested())
      engine.step();
  }
  return 0;
}
