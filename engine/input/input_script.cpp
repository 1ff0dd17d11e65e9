/*
 * Turns the text of a timed input script into a sorted list of actions and plays that list into
 * Input as unscaled time passes. parse reads the text line by line through parseLine, and load
 * adds the lines of included files on top of it. A wait line ends a section, and times in the next
 * section count from the moment that wait succeeded. InputScriptPlayer hands Input a feeder, so
 * feed runs at the start of Input::beginFrame and plays the actions that have come due. A script
 * that failed to parse or load has an error text and no actions.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <fmt/format.h>

#include "engine/core/data_file.h"
#include "engine/core/log.h"

namespace bp {
namespace {

// The returned words are views into `s`, not copies. parseLine relies on this when it turns a
// word's data pointer back into an offset in the line, so `s` must outlive the words.
std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
      ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r')
      ++j;
    // Trailing blanks leave i and j both at the end of the text; the test keeps an empty word from
    // being added for them.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// A finite number: "nan", "inf" and numbers beyond the range of the type are refused (a NaN
// time would stop every later action; an infinite one would never come).
bool parseDouble(std::string_view s, double& out) {
  // from_chars stops at the first character it cannot use, so the `p == end` test is what refuses
  // "1.5s". In that case `out` has already been written, so a caller must not use it after false.
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// The range is checked while the value is still a double, because casting a double beyond the
// float range is undefined behaviour. `out` is written only on success.
bool parseFloat(std::string_view s, float& out) {
  double d = 0;
  if (!parseDouble(s, d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Whole words only: "2.5" stops at the dot and is refused, and a number too large for int comes
// back as an error from from_chars.
bool parseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

// Returns an error text or empty.
std::string parseLine(std::string_view line, ScriptAction& a) {
  // The words point into `line`; texts that must outlive it are copied into a.text. On an error
  // the action may be half filled, and parse drops it.
  const auto w = splitWords(line);
  if (w.size() < 2) return "expected '<seconds> <verb> <args>'";
  if (!parseDouble(w[0], a.time) || a.time < 0 || a.time > kMaxScriptSeconds)
    return fmt::format("'{}' is not a time in seconds (expected a number from 0 to {})", w[0],
                       kMaxScriptSeconds);
  const std::string_view verb = w[1];
  // `n` counts the words after the time and the verb. "0.5 key Space down" has four words, so key
  // asks for n = 2. Once this returns empty, w[2] up to w[n + 1] can be read without further
  // checks.
  auto argc = [&](size_t n, const char* usage) -> std::string {
    if (w.size() != n + 2) return fmt::format("expected '{}'", usage);
    return {};
  };
  if (verb == "key") {
    if (auto e = argc(2, "key <Name> down|up"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Key;
    a.key = keyFromName(w[2]);
    if (a.key == Key::Unknown) return fmt::format("unknown key '{}'", w[2]);
    if (w[3] != "down" && w[3] != "up")
      return fmt::format("key state must be 'down' or 'up', not '{}'", w[3]);
    a.down = w[3] == "down";
    return {};
  }
  if (verb == "axis") {
    if (auto e = argc(2, "axis <Name> <value>"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Axis;
    a.text = std::string(w[2]);
    // The comparison is exact, so "vertical" is refused here, although key and pad names match in
    // any case.
    if (a.text != "Vertical" && a.text != "Horizontal")
      return fmt::format("unknown axis '{}' (expected Vertical or Horizontal)", a.text);
    if (!parseFloat(w[3], a.value) || a.value < -1.0f || a.value > 1.0f)
      return fmt::format("axis value '{}' must be a number from -1 to 1", w[3]);
    return {};
  }
  if (verb == "pad") {
    if (auto e = argc(2, "pad <Button> down|up"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Pad;
    const std::optional<PadButton> b = padButtonFromName(w[2]);
    if (!b)
      return fmt::format(
          "unknown pad button '{}' (expected A, B, X, Y, Back, Start, DPadLeft, DPadRight, "
          "DPadUp or DPadDown)",
          w[2]);
    a.pad = *b;
    if (w[3] != "down" && w[3] != "up")
      return fmt::format("pad button state must be 'down' or 'up', not '{}'", w[3]);
    a.down = w[3] == "down";
    return {};
  }
  if (verb == "stick") {
    if (auto e = argc(2, "stick <x> <y>"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Stick;
    if (!parseFloat(w[2], a.position.x) || !parseFloat(w[3], a.position.y) ||
        std::abs(a.position.x) > 1.0f || std::abs(a.position.y) > 1.0f)
      return fmt::format("stick '{} {}' must be two numbers from -1 to 1 (x right, y up)", w[2],
                         w[3]);
    return {};
  }
  if (verb == "touch") {
    if (auto e = argc(4, "touch <finger> began|moved|ended|canceled <x> <y>"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Touch;
    if (!parseInt(w[2], a.finger) || a.finger < 0)
      return fmt::format("finger '{}' must be a whole number >= 0", w[2]);
    const std::string_view ph = w[3];
    if (ph == "began")
      a.phase = TouchPhase::Began;
    else if (ph == "moved")
      a.phase = TouchPhase::Moved;
    else if (ph == "ended")
      a.phase = TouchPhase::Ended;
    else if (ph == "canceled" || ph == "cancelled")
      a.phase = TouchPhase::Canceled;
    else
      return fmt::format("touch phase must be began, moved, ended or canceled, not '{}'", ph);
    if (!parseFloat(w[4], a.position.x) || !parseFloat(w[5], a.position.y))
      return "touch position must be two finite numbers (pixels)";
    return {};
  }
  if (verb == "tap") {
    if (auto e = argc(2, "tap <x> <y>"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Tap;
    if (!parseFloat(w[2], a.position.x) || !parseFloat(w[3], a.position.y))
      return "tap position must be two finite numbers (pixels)";
    return {};
  }
  if (verb == "press") {
    if (auto e = argc(1, "press <ObjectName>"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Press;
    a.text = std::string(w[2]);
    return {};
  }
  // The rest of the line after word `from`, spacing inside kept.
  auto rest = [&](size_t from) {
    // The offset of word `from` is its data pointer minus the start of the line. For "2 wait 5 a
    // b", rest(3) gives "a  b" with both inner spaces. The caller must have checked that word
    // `from` exists.
    std::string_view r = line.substr(static_cast<size_t>(w[from].data() - line.data()));
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r'))
      r.remove_suffix(1);
    return std::string(r);
  };
  if (verb == "expect") {
    if (w.size() < 3) return "expected 'expect <condition>'";
    a.verb = ScriptAction::Verb::Expect;
    a.text = rest(2);
    return {};
  }
  if (verb == "wait") {
    // Four words are the minimum: time, verb, limit and one word of condition. The condition may
    // itself hold several words, so argc with its exact count does not fit here.
    if (w.size() < 4) return "expected 'wait <seconds> <condition>'";
    a.verb = ScriptAction::Verb::Wait;
    if (!parseDouble(w[2], a.timeout) || a.timeout <= 0 || a.timeout > kMaxScriptSeconds)
      return fmt::format("wait time '{}' must be a number of seconds above 0", w[2]);
    a.text = rest(3);
    return {};
  }
  if (verb == "include") {
    if (auto e = argc(1, "include <file>"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Include;
    a.text = std::string(w[2]);
    return {};
  }
  if (verb == "quit") {
    if (auto e = argc(0, "quit"); !e.empty()) return e;
    a.verb = ScriptAction::Verb::Quit;
    return {};
  }
  if (verb == "log") {
    a.verb = ScriptAction::Verb::Log;
    // The text is everything after the verb, inner spacing kept.
    const size_t at = line.find("log", static_cast<size_t>(w[1].data() - line.data())) + 3;
    // The search for "log" began at the verb itself, so `at` lies just past it even when the text
    // contains "log" again. "3 log  a log" gives "a log".
    std::string_view rest = line.substr(at);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
      rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
      rest.remove_suffix(1);
    if (rest.empty()) return "expected 'log <text>'";
    a.text = std::string(rest);
    return {};
  }
  return fmt::format(
      "unknown verb '{}' (expected key, axis, pad, stick, touch, tap, press, log, expect, wait, "
      "include or quit)",
      verb);
}

}  // namespace

// Stops at the first bad line and returns its error with the actions emptied, so a broken script
// never plays in part. Empty text gives a script without actions and without an error.
InputScript InputScript::parse(std::string_view text, std::string_view fileName) {
  InputScript s;
  int lineNo = 0;
  int section = 0;
  // The first line due latest in the current section (a wait checks against it: linear time).
  std::optional<ScriptAction> latest;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    // A '#' cuts the line wherever it stands, also inside the text of a log, expect or wait line.
    // Line numbers still count such lines, because lineNo was raised before.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    if (splitWords(line).empty()) {
      if (nl == text.size()) break;
      continue;
    }
    ScriptAction a;
    a.line = lineNo;
    // Set before the section counter moves on, so a wait belongs to the section it ends, not to
    // the one it starts.
    a.section = section;
    if (std::string err = parseLine(line, a); !err.empty()) {
      s.actions.clear();
      s.error = fmt::format("{}:{}: {}", fileName, lineNo, err);
      return s;
    }
    if (a.verb == ScriptAction::Verb::Wait) {
      // Every earlier line of the section must be due by the time the wait begins.
      if (latest && latest->time > a.time) {
        // Copied because `latest` is about to be reported after the actions are cleared. An equal
        // time is accepted: a key at 3 followed by a wait at 3 is fine, while a key at 5 before
        // that wait is an error.
        const ScriptAction b = *latest;
        s.actions.clear();
        s.error = fmt::format(
            "{}:{}: line {} is due at {} s, after this wait (at {} s) that ends its section",
            fileName, lineNo, b.line, b.time, a.time);
        return s;
      }
      // Times start over after a wait, so a following line at 0.5 is valid even when the wait was
      // at 3. Clearing `latest` keeps the old section's times out of the next check.
      ++section;
      latest.reset();
    } else if (!latest || a.time > latest->time) {
      latest = a;
    }
    s.actions.push_back(std::move(a));
    if (nl == text.size()) break;
  }
  // Lines may be written out of time order within a section. The sort must be stable: lines with
  // equal times keep their file order, which also keeps a wait behind the lines due at the same
  // moment.
  std::stable_sort(s.actions.begin(), s.actions.end(),
                   [](const ScriptAction& x, const ScriptAction& y) {
                     return x.section != y.section ? x.section < y.section : x.time < y.time;
                   });
  return s;
}

// Includes go one level deep: an included file that itself waits or includes is an error. Included
// names are taken relative to the folder of `path`, so "a/main.txt" including "b.txt" reads
// "a/b.txt". Any failure returns a script with only an error.
InputScript InputScript::load(const std::string& path) {
  std::string text;
  if (std::string why = readDataFile(path, text); !why.empty()) {
    InputScript s;
    s.error = fmt::format("{}: cannot read the input script: {}", path, why);
    return s;
  }
  const size_t slash = path.find_last_of('/');
  InputScript s = parse(text, slash == std::string::npos ? path : path.substr(slash + 1));
  if (!s.ok()) return s;
  // Include lines: the included file's lines take the include line's place, shifted to its time.
  std::vector<ScriptAction> out;
  for (ScriptAction& a : s.actions) {
    if (a.verb != ScriptAction::Verb::Include) {
      out.push_back(std::move(a));
      continue;
    }
    const std::string file =
        slash == std::string::npos ? a.text : path.substr(0, slash + 1) + a.text;
    std::string included;
    InputScript inc;
    if (std::string why = readDataFile(file, included); !why.empty()) {
      inc.error = fmt::format("{}: cannot read the input script: {}", file, why);
    } else {
      inc = parse(included, a.text);
      for (const ScriptAction& b : inc.actions) {
        // Leaves the loop once an error is set, so the first offending line is the one reported.
        if (!inc.ok()) break;
        if (b.verb == ScriptAction::Verb::Wait || b.verb == ScriptAction::Verb::Include)
          inc.error =
              fmt::format("{}:{}: an included script cannot wait or include", a.text, b.line);
      }
    }
    if (!inc.ok()) {
      InputScript bad;
      bad.error = fmt::format("{} (included at line {})", inc.error, a.line);
      return bad;
    }
    // An include at 2 s containing a line at 0.5 s yields an action at 2.5 s. The included lines
    // come from a file without waits, so they take over the section of the include line. Their
    // `line` stays the number within the included file.
    for (ScriptAction& b : inc.actions) {
      b.time += a.time;
      b.section = a.section;
      out.push_back(std::move(b));
    }
  }
  // Shifted lines can land behind later lines of the main script: an include at 2 with a line at 3
  // gives 5, after a main line at 4. feed looks only at the next action, so the merged list has to
  // be in order again.
  std::stable_sort(out.begin(), out.end(), [](const ScriptAction& x, const ScriptAction& y) {
    return x.section != y.section ? x.section < y.section : x.time < y.time;
  });
  // An included line due after the wait that ends its section would be played late. One pass:
  // the actions are in section order, each section ended by at most one wait.
  std::vector<double> latestInSection;
  for (const ScriptAction& a : out) {
    const size_t section = static_cast<size_t>(a.section);
    // -1 is below any valid time, so a section holding nothing but its wait passes the check
    // below. The resize happens for waits too, which keeps the index in the second loop in range.
    if (latestInSection.size() <= section) latestInSection.resize(section + 1, -1.0);
    if (a.verb != ScriptAction::Verb::Wait)
      latestInSection[section] = std::max(latestInSection[section], a.time);
  }
  for (const ScriptAction& wait : out) {
    if (wait.verb != ScriptAction::Verb::Wait) continue;
    if (latestInSection[static_cast<size_t>(wait.section)] > wait.time) {
      const double due = latestInSection[static_cast<size_t>(wait.section)];
      InputScript bad;
      bad.error = fmt::format(
          "{}:{}: an included line is due at {} s, after this wait (at {} s) that ends its "
          "section",
          slash == std::string::npos ? path : path.substr(slash + 1), wait.line, due, wait.time);
      return bad;
    }
  }
  s.actions = std::move(out);
  return s;
}

InputScriptPlayer::InputScriptPlayer(Engine& engine, InputScript script, PressFn press,
                                     CheckFn check)
    : engine_(engine),
      script_(std::move(script)),
      press_(std::move(press)),
      check_(std::move(check)) {
  // A script with an error has no actions, so the player logs it here and then counts as finished.
  if (!script_.ok()) log::error("InputScriptPlayer: {}", script_.error);
  if (Input* input = engine_.service<Input>()) {
    // The function captures `this`, so the player must stay at the same address while feeder_ is
    // alive. Input holds just a weak reference; feeder_ here is what keeps the function callable.
    feeder_ = std::make_shared<std::function<void()>>([this] { feed(); });
    input->addFeeder(feeder_);
  } else {
    log::warn("InputScriptPlayer: no Input service yet; actions will reach Input a frame late");
  }
}

// Destroying feeder_ expires the weak reference in Input, so the function that captured `this` is
// not called afterwards.
InputScriptPlayer::~InputScriptPlayer() = default;

// Counts an outstanding tap release as unfinished work. Otherwise a caller that stops on
// finished() after a final tap would leave finger 0 down.
bool InputScriptPlayer::finished() const {
  return (stopped_ || next_ >= script_.actions.size()) && pendingRelease_.empty();
}

void InputScriptPlayer::beginFrame() {
  // Fallback when Input did not exist at construction: feed from our own hook.
  if (!feeder_) feed();
}

void InputScriptPlayer::feed() {
  const int64_t frame = engine_.time().frameCount;
  // Plays at most once per frame number, however often it is called; a second call in the same
  // frame would send releases a frame early.
  if (frame == lastFrame_) return;
  lastFrame_ = frame;
  Input* input = engine_.service<Input>();
  if (!input) return;
  // Taps from the previous feed are released before new actions play, so a tap in this frame
  // begins after the old one has ended. This also runs after the script has stopped.
  for (const ScriptAction& r : pendingRelease_)
    input->injectTouch(r.finger, TouchPhase::Ended, r.position);
  pendingRelease_.clear();

  // A frame starts at the unscaled time reached by the frames before it.
  const double now = engine_.time().unscaledTime + 1e-6;
  // Action times are relative to sectionStart_: with a section started at 7.2, a line at 0.5 is
  // due at 7.7. The small amount added to `now` absorbs rounding, so an action is not pushed to
  // the next frame by a tiny shortfall.
  while (!stopped_ && next_ < script_.actions.size() &&
         script_.actions[next_].time + sectionStart_ <= now) {
    // False comes from a wait that is still open or has timed out. next_ then stays on the wait,
    // so an open one is tried again in the next frame and nothing behind it plays.
    if (!play(script_.actions[next_], now)) break;
    ++next_;
  }
}

// Records the failure without stopping the script; a failed expect lets the following actions
// play, and the wait case sets stopped_ itself.
void InputScriptPlayer::fail(const ScriptAction& a, const std::string& what) {
  std::string line = fmt::format("input script line {}: {}", a.line, what);
  log::error("{}", line);
  failures_.push_back(std::move(line));
}

// Returns whether feed may move on to the next action. `input` is not checked here, so the caller
// must have made sure the service exists, as feed does.
bool InputScriptPlayer::play(const ScriptAction& a, double now) {
  Input* input = engine_.service<Input>();
  switch (a.verb) {
    case ScriptAction::Verb::Key:
      input->injectKey(a.key, a.down);
      break;
    case ScriptAction::Verb::Axis:
      input->injectAxis(a.text, a.value);
      break;
    case ScriptAction::Verb::Pad:
      input->injectPadButton(a.pad, a.down);
      break;
    case ScriptAction::Verb::Stick:
      // One stick line sets both axes. Input holds the values until they change, so a script lets
      // go with "stick 0 0".
      input->injectAxis("Horizontal", a.position.x);
      input->injectAxis("Vertical", a.position.y);
      break;
    case ScriptAction::Verb::Touch:
      input->injectTouch(a.finger, a.phase, a.position);
      break;
    case ScriptAction::Verb::Tap: {
      input->injectTouch(0, TouchPhase::Began, a.position);
      // The release goes out in the next feed at the same position, so the finger is seen down for
      // a frame before it ends.
      ScriptAction release = a;
      release.finger = 0;
      pendingRelease_.push_back(release);
      break;
    }
    case ScriptAction::Verb::Press:
      if (press_)
        press_(a.text);
      else
        log::warn("input script line {}: 'press {}' but nothing handles button presses", a.line,
                  a.text);
      break;
    case ScriptAction::Verb::Log:
      log::info("{}", a.text);
      break;
    case ScriptAction::Verb::Expect: {
      // The check returns an empty text when the condition holds, otherwise a description of what
      // it found. Without a check function the condition counts as failed.
      const std::string found = check_ ? check_(a.text) : "nothing checks conditions";
      if (found.empty()) {
        ++passed_;
        log::info("script: ok: {}", a.text);
      } else {
        fail(a, fmt::format("expect {}: {}", a.text, found));
      }
      break;
    }
    case ScriptAction::Verb::Wait: {
      // A negative value means that no wait is running. The limit therefore counts from the first
      // try of this wait, not from its scripted time, and success resets the mark for the next
      // wait.
      if (waitSince_ < 0) waitSince_ = now;
      const std::string found = check_ ? check_(a.text) : "nothing checks conditions";
      if (found.empty()) {
        ++passed_;
        log::info("script: ok after {:.2f} s: {}", now - waitSince_, a.text);
        waitSince_ = -1.0;
        // The next section counts from now.
        sectionStart_ = engine_.time().unscaledTime;
        break;
      }
      // The condition was tested first, so one that becomes true in the very frame the limit is
      // reached still passes.
      if (now - waitSince_ < a.timeout) return false;
      fail(a, fmt::format("waited {} s for {}: {}", a.timeout, a.text, found));
      // The rest of the script is dropped, because later sections are timed from the success of
      // this wait. finished() turns true once no tap release is left.
      stopped_ = true;
      return false;
    }
    case ScriptAction::Verb::Include:
      break;  // expanded when the script was loaded
    // The loop in feed goes on after this, so further actions due in the same frame are still
    // played.
    case ScriptAction::Verb::Quit:
      log::info("script: quit at line {}", a.line);
      engine_.quit();
      break;
  }
  return true;
}

}  // namespace bp
