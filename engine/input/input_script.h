// Input scripts: timed input for headless runs (`baypark --headless --script FILE`) and tests.
//
// A script is plain text, one action per line: `<seconds> <verb> <args>`; `#` starts a comment
// anywhere on a line and blank lines are skipped. Seconds are unscaled time since the run
// started (a pause does not delay a script). Verbs:
//
//   0.5  key Up down              key <Name> down|up        (names as keyFromName reads them)
//   1.0  axis Horizontal -0.5     axis <Name> <value>       (a stick value, -1..1; holds)
//   1.2  pad A down               pad <Button> down|up      (A B X Y Back Start DPadLeft ...)
//   1.4  stick 0.5 -1             stick <x> <y>             (the left stick, each -1..1; holds)
//   2.0  touch 0 began 640 360    touch <finger> began|moved|ended|canceled <x> <y>
//   2.5  tap 100 80               tap <x> <y>               (finger 0 begins, ends a frame later)
//   3.0  press PauseButton        press <ObjectName>        (a UI button press, by object name)
//   3.5  log parked now           log <text>                (writes the text to the log)
//
// Scripts that walk through several screens (the first-session scenario) also check what they
// see and wait for it, with conditions the game defines (`scene MenuScene`, `pref KEY VALUE`):
//
//   4.0  expect scene MenuScene   expect <condition>        (a failed check is reported)
//   4.0  wait 10 scene Garage     wait <seconds> <condition>  (holds the script until it does)
//   0.0  include levels/1.txt     include <file>            (that script's lines, shifted here)
//   9.0  quit                     quit                      (ends the run)
//
// A wait ends a section: the times of the lines after it count from the moment its condition
// held, so a screen that opens a little later shifts the rest of the script with it. A wait
// that runs out is a failure and stops the script. A line may not be due after the wait that
// ends its section. An included file (a path relative to the including one) is played with its
// times counted from the include line; it cannot wait or include further files.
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
  enum class Verb { Key, Axis, Pad, Stick, Touch, Tap, Press, Log, Expect, Wait, Include, Quit };
  /// Unscaled seconds since the run started.
  double time = 0.0;
  Verb verb = Verb::Log;
  /// 1-based line in the file, for messages.
  int line = 0;
  Key key = Key::Unknown;
  PadButton pad = PadButton::A;
  bool down = false;
  /// Axis name, object name (press), text (log), condition (expect, wait) or file (include).
  std::string text;
  /// Longest wait (seconds) of a wait line.
  double timeout = 0.0;
  /// Index of the section (0, then one more after each wait line).
  int section = 0;
  float value = 0.0f;
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  /// Touch and tap: pixels. Stick: x right, y up (each -1..1).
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
  /// naming it, at once. Include lines are replaced by the lines of their files.
  static InputScript load(const std::string& path);
};

/// Plays an InputScript into the engine's Input at the actions' times.
///
/// Add it to the engine after Input: engine.addSystem(std::make_unique<InputScriptPlayer>(
/// engine, std::move(script), pressFn)). It feeds Input from Input's own beginFrame (through
/// Input::addFeeder) so an action reaches the frame it is due in. `press` receives the object
/// name of every `press` action; without it, press lines log a warning. `check` judges the
/// conditions of expect and wait lines: it returns "" when the condition holds, else what it
/// found instead; without it every check fails.
class InputScriptPlayer : public EngineSystem {
 public:
  using PressFn = std::function<void(const std::string& objectName)>;
  using CheckFn = std::function<std::string(const std::string& condition)>;
  InputScriptPlayer(Engine& engine, InputScript script, PressFn press = {}, CheckFn check = {});
  ~InputScriptPlayer() override;

  /// True once every action has been fed (a tap's release included).
  bool finished() const;
  /// Actions fed so far.
  size_t played() const { return next_; }
  /// One line per failed check or wait ("line 12: expect scene MenuScene: the scene is ...").
  const std::vector<std::string>& failures() const { return failures_; }
  /// Checks that held so far.
  int checksPassed() const { return passed_; }

  void beginFrame() override;

 private:
  void feed();
  /// Runs the action; false when the script must hold (a wait whose condition does not hold).
  bool play(const ScriptAction& a, double now);
  void fail(const ScriptAction& a, const std::string& what);
  Engine& engine_;
  InputScript script_;
  PressFn press_;
  CheckFn check_;
  std::vector<std::string> failures_;
  int passed_ = 0;
  /// Unscaled time at which the current section began.
  double sectionStart_ = 0.0;
  /// Unscaled time at which the wait being held started (negative: none).
  double waitSince_ = -1.0;
  bool stopped_ = false;
  std::shared_ptr<std::function<void()>> feeder_;
  size_t next_ = 0;
  std::vector<ScriptAction> pendingRelease_;
  int64_t lastFrame_ = -1;
};

}  // namespace bp
