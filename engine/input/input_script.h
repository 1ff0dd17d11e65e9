// Input scripts: timed input for headless runs (`baypark --headless --script FILE`) and tests.
//
// A script is plain text, one action per line: `<seconds> <verb> <args>`; `#` starts a comment
// anywhere on a line and blank lines are skipped. Seconds are unscaled time since the run
// started (a pause does not delay a script). Verbs:
//
//   0.5  key Up down              key <Name> down|up        (names as keyFromName reads them)
//   1.0  axis Horizontal -0.5     axis <Name> <value>       (a stick value, -1..1; holds)
//   2.0  touch 0 began 640 360    touch <finger> began|moved|ended|canceled <x> <y>
//   2.5  tap 100 80               tap <x> <y>               (finger 0 begins, ends a frame later)
//   3.0  press PauseButton        press <ObjectName>        (a UI button press, by object name)
//   3.5  log parked now           log <text>                (writes the text to the log)
//
// Every number is finite ("nan" and "inf" make a bad line), times run from 0 to
// kMaxScriptSeconds, and a script file is a regular file of at most 4 MiB (data_file.h).
// Screen positions are pixels, bottom-left origin. Actions run in time order (lines with the
// same time in file order). InputScriptPlayer feeds them to Input at the first frame that
// starts at or after their time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace bp {

/// Latest time a script action may have (seconds, a day).
inline constexpr double kMaxScriptSeconds = 86400.0;

struct ScriptAction {
  enum class Verb { Key, Axis, Touch, Tap, Press, Log };
  /// Unscaled seconds since the run started.
  double time = 0.0;
  Verb verb = Verb::Log;
  /// 1-based line in the file, for messages.
  int line = 0;
  Key key = Key::Unknown;
  bool down = false;
  /// Axis name, object name (press) or text (log).
  std::string text;
  float value = 0.0f;
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};
};

class InputScript {
 public:
  /// Actions sorted by time (stable: same-time lines keep their file order).
  std::vector<ScriptAction> actions;
  /// Empty when the script is good; otherwise "<file>:<line>: <what is wrong>".
  std::string error;
  bool ok() const { return error.empty(); }

  /// Parses a script. The first bad line stops parsing with an error naming file and line.
  static InputScript parse(std::string_view text, std::string_view fileName);
  /// Reads and parses a file; a missing, special (FIFO, device) or too large file gives an error
  /// naming it, at once.
  static InputScript load(const std::string& path);
};

/// Plays an InputScript into the engine's Input at the actions' times.
///
/// Add it to the engine after Input: engine.addSystem(std::make_unique<InputScriptPlayer>(
/// engine, std::move(script), pressFn)). It feeds Input from Input's own beginFrame (through
/// Input::addFeeder) so an action reaches the frame it is due in. `press` receives the object
/// name of every `press` action; without it, press lines log a warning.
class InputScriptPlayer : public EngineSystem {
 public:
  using PressFn = std::function<void(const std::string& objectName)>;
  InputScriptPlayer(Engine& engine, InputScript script, PressFn press = {});
  ~InputScriptPlayer() override;

  /// True once every action has been fed (a tap's release included).
  bool finished() const;
  /// Actions fed so far.
  size_t played() const { return next_; }

  void beginFrame() override;

 private:
  void feed();
  Engine& engine_;
  InputScript script_;
  PressFn press_;
  std::shared_ptr<std::function<void()>> feeder_;
  size_t next_ = 0;
  std::vector<ScriptAction> pendingRelease_;
  int64_t lastFrame_ = -1;
};

}  // namespace bp
