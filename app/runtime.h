// GameRuntime: one run of the game — the engine with every component type registered, the
// player's saved progress, input, and (when windowed) the window. The executable and the test
// harness both build one, so the windowed game, the headless game and the tests run the same
// code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/store/prefs.h"
#include "game/monetisation/remote_hosts.h"

class StaticVariables;

namespace bp {
class Device;
class InputScriptPlayer;
class PushClient;
class RuntimeImages;
class Renderer;
}  // namespace bp

namespace baypark {

class ScriptChecks;

struct RuntimeConfig {
  /// Folder of build.json, scenes/ and prefabs/; empty: BAYPARK_ASSETS or the built-in folder.
  std::string assetDir;
  /// Folder of the saved progress; empty: BAYPARK_DATA_DIR, XDG data folder, ~/.local/share.
  std::string dataDir;
  /// Keep saved progress in memory only (tests that do not look at the disk).
  bool inMemoryPrefs = false;
  bool headless = true;
  /// Window size of windowed runs (pixels).
  int windowWidth = 1280;
  int windowHeight = 720;
  uint64_t seed = 1;
  /// File of timed input actions; empty: none.
  std::string scriptFile;
  /// The script of scriptFile when the caller has loaded it already (the executable checks it
  /// before anything is written): it is played as it is and the file is not read again, so the
  /// run plays exactly the script that was checked.
  std::optional<bp::InputScript> script;
  /// Extra folders whose scene files can be opened by name (test fixtures).
  std::vector<std::string> sceneFolders;
  /// The device has no internet connection (`--offline`).
  bool offline = false;
  /// Host of the configuration documents; empty: BAYPARK_CONFIG_HOST or assets/remote.
  std::string configHost;
  /// The saved progress is opened by openStore, not at construction: the executable checks its
  /// command line on the run's own engine first, and a refused one must write nothing.
  bool openOutputsLater = false;
  /// Address of the push-notification service; empty: BAYPARK_PUSH_SERVICE, else none (then
  /// nothing is registered or posted).
  std::string pushService;
  /// Additional data (JSON object text) of the notification the game was started from.
  std::string openNotification;
};

/// Folder of the game's assets when none is given.
std::string defaultAssetDir();

class GameRuntime {
 public:
  explicit GameRuntime(RuntimeConfig config);
  ~GameRuntime();

  bp::Engine& engine() { return *engine_; }
  bp::Prefs& prefs() { return *prefs_; }
  bp::Input& input() { return *input_; }
  /// The run's shared state (StaticVariables::of(engine()) reaches the same object).
  StaticVariables& state() { return *state_; }
  bp::Device& device() { return *device_; }
  const RuntimeConfig& config() const { return config_; }

  /// Opens the saved progress and the audio device (once; the constructor does it unless
  /// openOutputsLater). Scenes may be built before it, but none may start.
  void openOutputs();
  /// Opens the window (windowed runs only). False with `error` when no window can be had.
  bool openWindow(std::string& error);
  /// The renderer of a windowed run, or nullptr.
  bp::Renderer* renderer() { return renderer_; }

  /// Loads the first scene: `scene` by name, or build index 0 when empty. False if it failed.
  bool start(const std::string& scene = {});
  /// Error of a script that did not parse (empty when fine).
  const std::string& scriptError() const { return scriptError_; }
  /// True once the script's last action has been played (true when there is no script).
  bool scriptFinished() const;
  /// The script's failed checks and waits, one line each (empty without a script).
  std::vector<std::string> scriptFailures() const;
  /// Checks of the script that held so far.
  int scriptChecksPassed() const;

 private:
  RuntimeConfig config_;
  std::unique_ptr<bp::Prefs> prefs_;
  // Outlives the engine: components read it until the last scene is gone.
  std::unique_ptr<StaticVariables> state_;
  std::unique_ptr<bp::Device> device_;
  std::unique_ptr<RemoteHostSetting> configHost_;
  std::unique_ptr<bp::RuntimeImages> images_;
  std::unique_ptr<bp::Engine> engine_;
  bp::Input* input_ = nullptr;
  bp::InputScriptPlayer* script_ = nullptr;
  std::unique_ptr<ScriptChecks> checks_;
  bp::Renderer* renderer_ = nullptr;
  std::unique_ptr<bp::PushClient> push_;
  std::string scriptError_;
};

/// Registers every component type of the engine modules and of the game.
void registerAllTypes(bp::TypeRegistry& types);

}  // namespace baypark
