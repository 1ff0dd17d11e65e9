// GameHarness: runs the real game headless inside a test. It owns a GameRuntime (the same set-up
// as the executable) with its saved progress in a fresh temporary folder, captures the log, and
// gives the verbs scene tests need: open a scene, advance simulated seconds, press a button by
// name, read texts and stored values.
//
//   bp::testing::GameHarness game;
//   ASSERT_TRUE(game.open("LoadScene"));
//   game.advance(2.5);
//   EXPECT_EQ(game.scene().name(), "MenuScene");
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/core/static_variables.h"
#include "tests/common/temp_dir.h"

namespace bp::testing {

struct HarnessOptions {
  /// Saved-progress folder; empty: a fresh temporary folder owned by the harness.
  std::string dataDir;
  uint64_t seed = 1;
  /// Folders of fixture scenes that can be opened by name.
  std::vector<std::string> sceneFolders;
  /// Script of timed input actions (a file).
  std::string scriptFile;
  /// Echo the log to stderr while the test runs.
  bool echoLog = false;
};

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions options = {});
  ~GameHarness();

  Engine& engine() { return runtime_->engine(); }
  Prefs& prefs() { return runtime_->prefs(); }
  Input& input() { return runtime_->input(); }
  /// The run's shared state (a fresh one per harness).
  StaticVariables& state() { return runtime_->state(); }
  Scene& scene() { return runtime_->engine().activeScene(); }
  const std::string& dataDir() const { return dataDir_; }

  /// Opens a scene at once (outside a frame). False if it is unknown or its data is bad.
  bool open(const std::string& scene);
  /// Runs headless frames (1/60 s each) for `seconds` of unscaled time.
  void advance(double seconds) { engine().advance(seconds); }
  /// Runs `n` frames.
  void frames(int n);
  /// Runs frames until `pred` holds or `maxSeconds` pass; true if it held.
  template <class Pred>
  bool advanceUntil(Pred pred, double maxSeconds) {
    const double end = engine().time().unscaledTime + maxSeconds;
    while (!pred()) {
      if (engine().time().unscaledTime >= end) return false;
      engine().step();
    }
    return true;
  }

  /// Presses the active button (or any raycast target) named `objectName`, as a finger would.
  /// False, with a log line, when there is none or something covers it.
  bool press(std::string_view objectName);
  /// Taps the screen at a position (pixels of 1280×720, bottom-left origin).
  bool tap(float x, float y);
  /// Text of the Text component at `path` ("" and a test failure note when there is none).
  std::string text(std::string_view path);

  /// Object at a path of the active scene (or the keep-alive scene), or nullptr.
  GameObject* find(std::string_view path);

  /// Everything logged since the harness started.
  const LogCapture& log() const { return log_; }
  bool logged(std::string_view text) const { return log_.contains(text); }

 private:
  std::unique_ptr<TempDir> temp_;
  std::string dataDir_;
  LogCapture log_;
  std::unique_ptr<baypark::GameRuntime> runtime_;
};

}  // namespace bp::testing
