/*
 * Follows timed input scripts from text to effect. Parsing turns lines into actions ordered by
 * section and then by time, loading adds the file checks and the included scripts, and the player
 * hands the actions to Input, or to the callbacks it was given, as the engine steps. A script with
 * an error carries no actions, so the tests assert ok() before using one. The player tests add
 * Input to the engine before the player, step in frames of 0.05 s and read the input right after a
 * step, because presses and touch phases last a single frame.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "tests/common/temp_dir.h"

namespace bp {
namespace {

TEST(InputScriptParse, GoodLinesBecomeActionsInTimeOrder) {
  // The axis line comes second in time order in the text but is due first, at 0.25 s against 0.5
  // s, so it must end up as action 0. The comment line makes no action, which leaves seven.
  const InputScript s = InputScript::parse(R"(# drive to the bay
0.5 key Up down
0.25 axis Horizontal -0.5   # stick left
1   touch 2 began 640 360
1   touch 2 moved 650.5 360
2   tap 100 80
3   press PauseButton
4   log   parked   now
)",
                                           "drive.txt");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.actions.size(), 7u);
  EXPECT_EQ(s.actions[0].verb, ScriptAction::Verb::Axis);
  EXPECT_EQ(s.actions[0].value, -0.5f);
  EXPECT_EQ(s.actions[1].key, Key::Up);
  EXPECT_TRUE(s.actions[1].down);
  EXPECT_EQ(s.actions[2].finger, 2);
  // Both touch lines are due at 1 s, so the sort has to be stable; otherwise the finger could move
  // before it began.
  EXPECT_EQ(s.actions[3].phase, TouchPhase::Moved) << "same time keeps file order";
  EXPECT_EQ(s.actions[3].position, Vec2(650.5f, 360));
  EXPECT_EQ(s.actions[4].verb, ScriptAction::Verb::Tap);
  EXPECT_EQ(s.actions[5].text, "PauseButton");
  // The log text is the rest of the line: the spaces before it are dropped, those inside it are
  // kept.
  EXPECT_EQ(s.actions[6].text, "parked   now");
  EXPECT_EQ(s.actions[6].line, 8);
}

TEST(InputScriptParse, BadLinesNameFileLineAndProblem) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Number cases reach past plain typing errors: 1e999 overflows a double, and 1e39 fits a double
  // but not a float, whose largest value is about 3.4e38, so it is refused as a position.
  const Case cases[] = {
      {"soon key Up down",
       "drive.txt:2: 'soon' is not a time in seconds (expected a number from 0 to 86400)"},
      {"-1 key Up down",
       "drive.txt:2: '-1' is not a time in seconds (expected a number from 0 to 86400)"},
      // NaN and infinite numbers are bad lines, not actions that never come.
      {"nan key Up down",
       "drive.txt:2: 'nan' is not a time in seconds (expected a number from 0 to 86400)"},
      {"inf key Up down",
       "drive.txt:2: 'inf' is not a time in seconds (expected a number from 0 to 86400)"},
      {"1e999 key Up down",
       "drive.txt:2: '1e999' is not a time in seconds (expected a number from 0 to 86400)"},
      {"1e9 key Up down",
       "drive.txt:2: '1e9' is not a time in seconds (expected a number from 0 to 86400)"},
      {"1 axis Vertical nan", "drive.txt:2: axis value 'nan' must be a number from -1 to 1"},
      {"1 tap nan 5", "drive.txt:2: tap position must be two finite numbers (pixels)"},
      {"1 tap 5 1e39", "drive.txt:2: tap position must be two finite numbers (pixels)"},
      {"1 touch 0 began inf 2", "drive.txt:2: touch position must be two finite numbers (pixels)"},
      {"1.5", "drive.txt:2: expected '<seconds> <verb> <args>'"},
      {"1 honk loud",
       "drive.txt:2: unknown verb 'honk' (expected key, axis, pad, stick, touch, tap, press, log, "
       "expect, wait, include or quit)"},
      {"1 pad Z down",
       "drive.txt:2: unknown pad button 'Z' (expected A, B, X, Y, Back, Start, DPadLeft, "
       "DPadRight, DPadUp or DPadDown)"},
      {"1 pad A held", "drive.txt:2: pad button state must be 'down' or 'up', not 'held'"},
      {"1 pad A", "drive.txt:2: expected 'pad <Button> down|up'"},
      {"1 stick 0.5", "drive.txt:2: expected 'stick <x> <y>'"},
      {"1 stick 1.5 0",
       "drive.txt:2: stick '1.5 0' must be two numbers from -1 to 1 (x right, y up)"},
      {"1 stick 0 nan",
       "drive.txt:2: stick '0 nan' must be two numbers from -1 to 1 (x right, y up)"},
      {"1 expect", "drive.txt:2: expected 'expect <condition>'"},
      {"1 wait scene MenuScene",
       "drive.txt:2: wait time 'scene' must be a number of seconds above 0"},
      {"1 wait 0 scene MenuScene",
       "drive.txt:2: wait time '0' must be a number of seconds above 0"},
      {"1 wait 5", "drive.txt:2: expected 'wait <seconds> <condition>'"},
      {"1 include", "drive.txt:2: expected 'include <file>'"},
      {"1 quit now", "drive.txt:2: expected 'quit'"},
      {"1 key Turbo down", "drive.txt:2: unknown key 'Turbo'"},
      {"1 key Up pressed", "drive.txt:2: key state must be 'down' or 'up', not 'pressed'"},
      {"1 key Up", "drive.txt:2: expected 'key <Name> down|up'"},
      {"1 axis Throttle 1",
       "drive.txt:2: unknown axis 'Throttle' (expected Vertical or Horizontal)"},
      {"1 axis Vertical 2", "drive.txt:2: axis value '2' must be a number from -1 to 1"},
      {"1 touch x began 1 2", "drive.txt:2: finger 'x' must be a whole number >= 0"},
      {"1 touch 0 held 1 2",
       "drive.txt:2: touch phase must be began, moved, ended or canceled, not 'held'"},
      {"1 tap 5", "drive.txt:2: expected 'tap <x> <y>'"},
      {"1 press", "drive.txt:2: expected 'press <ObjectName>'"},
      {"1 log   ", "drive.txt:2: expected 'log <text>'"},
  };
  for (const Case& c : cases) {
    const InputScript s = InputScript::parse(std::string("0 log ok\n") + c.line, "drive.txt");
    EXPECT_EQ(s.error, c.error) << c.line;
    EXPECT_TRUE(s.actions.empty()) << c.line;
  }
}

TEST(InputScriptLoad, OnlyRegularFilesUnderTheCapAreRead) {
  testing::TempDir dir;
  // The file is one byte over the cap, 4194304 + 1. It is a single comment line, so its size is
  // what gets it refused, not its content.
  dir.write("big.txt", std::string((4 << 20) + 1, '#'));
  // A pipe with no writer makes a blocking open for reading wait, and /dev/zero never ends, so the
  // loader has to look at the kind of file first or this test would hang.
  ASSERT_EQ(mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {"no/such/script.txt", "no/such/script.txt: cannot read the input script: file not found"},
      {"/dev/zero", "/dev/zero: cannot read the input script: not a regular file"},
      {dir.file("pipe.txt"),
       dir.file("pipe.txt") + ": cannot read the input script: not a regular file"},
      {dir.path(), dir.path() + ": cannot read the input script: not a regular file"},
      {dir.file("big.txt"),
       dir.file("big.txt") + ": cannot read the input script: larger than 4 MiB"},
  };
  for (const Case& c : cases) {
    const InputScript s = InputScript::load(c.path);
    EXPECT_EQ(s.error, c.error);
    EXPECT_TRUE(s.actions.empty());
  }
}

TEST(InputScriptPlayer, ActionsReachInputInTheFrameTheyAreDue) {
  log::setEcho(false);
  Engine engine(EngineConfig{});
  Input& input = engine.addSystem(std::make_unique<Input>(engine));
  std::vector<std::string> pressed;
  InputScript script = InputScript::parse(
      "0.1 key Space down\n0.2 tap 10 20\n0.3 press Start\n0.3 log from the script\n", "t.txt");
  ASSERT_TRUE(script.ok()) << script.error;
  // The script is moved into the player, so the test asserts ok() before this. The callback stands
  // in for the UI and just records which names were pressed.
  auto& player = engine.addSystem(std::make_unique<InputScriptPlayer>(
      engine, std::move(script), [&](const std::string& n) { pressed.push_back(n); }));
  LogCapture log;
  // Frames of 0.05 s: frame k starts at k * 0.05 s.
  bool spaceSeenAt2 = false, tapBeganAt4 = false, tapEndedAt5 = false;
  for (int k = 0; k < 8; ++k) {
    engine.step(0.05f);
    // The key is due at 0.1 s, the start of frame 2. The result is kept in a flag because later
    // frames no longer report the press.
    if (k == 2) spaceSeenAt2 = input.getKeyDown(Key::Space);
    // One tap line makes two phases: the finger goes down in the frame it is due, 0.2 s or frame
    // 4, and lifts in the next. The count is checked first so that touch(0) is not asked for when
    // there is no touch.
    if (k == 4) tapBeganAt4 = input.touchCount() == 1 && input.touch(0).phase == TouchPhase::Began;
    if (k == 5) tapEndedAt5 = input.touchCount() == 1 && input.touch(0).phase == TouchPhase::Ended;
  }
  EXPECT_TRUE(spaceSeenAt2);
  EXPECT_TRUE(tapBeganAt4);
  EXPECT_TRUE(tapEndedAt5);
  EXPECT_EQ(pressed, std::vector<std::string>{"Start"});
  EXPECT_TRUE(log.contains("from the script"));
  // The last of the eight frames starts at 0.35 s, after the last actions at 0.3 s, so nothing is
  // left to play.
  EXPECT_TRUE(player.finished());
  log::setEcho(true);
}

// A gamepad player's script: buttons go down and up on their frames, the stick holds both axes
// until it moves again.
TEST(InputScriptPlayer, PadButtonsAndTheStickReachInputLikeAPad) {
  log::setEcho(false);
  Engine engine(EngineConfig{});
  Input& input = engine.addSystem(std::make_unique<Input>(engine));
  // The button is written once as dpadup and once as DPadUp, and both must reach the same button:
  // names are matched without regard to case.
  InputScript script = InputScript::parse(
      "0.1 pad dpadup down\n0.15 pad DPadUp up\n0.1 stick -0.5 1\n0.3 stick 0 0\n", "p.txt");
  ASSERT_TRUE(script.ok()) << script.error;
  // No callbacks are passed, as this script has no press line and no condition to check.
  engine.addSystem(std::make_unique<InputScriptPlayer>(engine, std::move(script)));
  std::vector<bool> down;
  std::vector<float> x, y;
  for (int k = 0; k < 8; ++k) {
    engine.step(0.05f);
    down.push_back(input.padButtonDown(PadButton::DPadUp));
    x.push_back(input.getAxisRaw("Horizontal"));
    y.push_back(input.getAxisRaw("Vertical"));
  }
  // The button goes down in frame 2 and up at 0.15 s, frame 3. padButtonDown reports the press
  // itself, so it is true in a single frame; padButton tells whether the button is still held.
  EXPECT_EQ(down, (std::vector<bool>{false, false, true, false, false, false, false, false}));
  EXPECT_FALSE(input.padButton(PadButton::DPadUp)) << "released";
  // Frame 3 has no stick line of its own, so these values show that the stick holds its position.
  // The half deflection is only required to come through clearly to the left, while full
  // deflection must arrive as exactly 1.
  EXPECT_LT(x[3], -0.3f);
  EXPECT_EQ(y[3], 1.0f);
  EXPECT_EQ(x[7], 0.0f);
  EXPECT_EQ(y[7], 0.0f);
  log::setEcho(true);
}

TEST(InputScriptParse, WaitsEndSections) {
  // Times start again after a wait. The last two lines are therefore sorted between themselves, 0
  // before 0.5, and stay behind the wait at 1 s, where a sort over the whole script would have put
  // the check first.
  const InputScript s = InputScript::parse(
      "0.5 key Up down\n1 wait 10 scene Garage\n0.5 press Buy\n0 expect pref cash 5\n", "s.txt");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.actions.size(), 4u);
  EXPECT_EQ(s.actions[0].key, Key::Up);
  EXPECT_EQ(s.actions[1].verb, ScriptAction::Verb::Wait);
  // A wait belongs to the section it ends, here 0; the lines after it are in section 1.
  EXPECT_EQ(s.actions[1].section, 0);
  EXPECT_DOUBLE_EQ(s.actions[1].timeout, 10.0);
  EXPECT_EQ(s.actions[1].text, "scene Garage");
  EXPECT_EQ(s.actions[2].verb, ScriptAction::Verb::Expect) << "sorted by time inside a section";
  EXPECT_EQ(s.actions[2].text, "pref cash 5");
  EXPECT_EQ(s.actions[2].section, 1);
  EXPECT_EQ(s.actions[3].text, "Buy");
  // A line due after the wait that ends its section would never be played in time.
  EXPECT_EQ(InputScript::parse("3 key Up down\n1 wait 10 scene Garage\n", "s.txt").error,
            "s.txt:2: line 1 is due at 3 s, after this wait (at 1 s) that ends its section");
}

TEST(InputScriptLoad, IncludedScriptsArePlayedFromTheIncludeLine) {
  testing::TempDir dir;
  const std::string main = dir.path() + "/main.txt";
  const std::string sub = dir.path() + "/sub.txt";
  // Opening with "w" replaces the old content, so the same two files serve one case after another.
  auto write = [](const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  write(sub, "0.5 key Up down\n1 key Up up\n");
  write(main, "1 wait 5 scene Level\n2 include sub.txt\n2.2 log between\n");
  InputScript s = InputScript::load(main);
  ASSERT_TRUE(s.ok()) << s.error;
  // The include line itself makes no action: the wait, the log line and the two lines of sub.txt
  // add up to four.
  ASSERT_EQ(s.actions.size(), 4u);
  EXPECT_EQ(s.actions[1].text, "between");
  // The time of the include line is added to those in the file: 2 + 0.5 = 2.5 and 2 + 1 = 3. That
  // is why the log line at 2.2 s comes before both. They also take over the section of the include
  // line.
  EXPECT_DOUBLE_EQ(s.actions[2].time, 2.5);
  EXPECT_EQ(s.actions[2].key, Key::Up);
  EXPECT_EQ(s.actions[2].section, 1);
  EXPECT_DOUBLE_EQ(s.actions[3].time, 3.0);

  // Now the second included line, due at 3 s, falls after the wait at 2.5 s. The error names the
  // wait's line in main.txt, since that is where the times clash.
  write(main, "1 wait 5 scene Level\n2 include sub.txt\n2.5 wait 5 scene Next\n");
  EXPECT_EQ(InputScript::load(main).error,
            "main.txt:3: an included line is due at 3 s, after this wait (at 2.5 s) that ends "
            "its section");
  // Each wait is checked against its own section only.
  write(main,
        "0 wait 5 scene A\n0 include sub.txt\n1 wait 5 scene B\n0.5 include sub.txt\n1.2 wait 5 "
        "scene C\n4 wait 5 scene D\n");
  // The first section passes: its last included line is due at 0 + 1 = 1 s, the same moment as its
  // wait, which is allowed. In the next one the lines fall at 1.0 s and 1.5 s, and the second is
  // later than the wait at 1.2 s.
  EXPECT_EQ(InputScript::load(main).error,
            "main.txt:5: an included line is due at 1.5 s, after this wait (at 1.2 s) that ends "
            "its section");
  // The main script goes back to the one that loaded well, so the error can come from sub.txt
  // alone. It gives the line there and the line that included it.
  write(main, "1 wait 5 scene Level\n2 include sub.txt\n2.2 log between\n");
  write(sub, "0 wait 5 scene Level\n");
  EXPECT_EQ(InputScript::load(main).error,
            "sub.txt:1: an included script cannot wait or include (included at line 2)");
  write(main, "0 include missing.txt\n");
  EXPECT_NE(InputScript::load(main).error.find("missing.txt: cannot read"), std::string::npos);
}

// Waits hold the script until their condition holds and start the next section then; a failed
// check is reported and the script goes on; a wait that runs out stops it.
TEST(InputScriptPlayer, WaitsHoldTheScriptAndChecksReportFailures) {
  log::setEcho(false);
  Engine engine(EngineConfig{});
  engine.addSystem(std::make_unique<Input>(engine));
  // The check callback captures this by reference, so the test decides in which frame the first
  // wait is met.
  bool ready = false;
  std::vector<std::string> pressed;
  // The waits cut this into three sections: the wait for ready, then A with a failing check and a
  // wait that is never met, then B.
  InputScript script = InputScript::parse(
      "0 wait 2 ready\n0.1 press A\n0.1 expect fails\n0.2 wait 0.5 never\n0 press B\n", "t.txt");
  ASSERT_TRUE(script.ok()) << script.error;
  auto& player = engine.addSystem(std::make_unique<InputScriptPlayer>(
      engine, std::move(script), [&](const std::string& n) { pressed.push_back(n); },
      [&](const std::string& c) -> std::string {
        if (c == "ready") return ready ? "" : "not ready";
        return "no: " + c;
      }));
  // One second is half of the first wait's 2 s, so it must neither have let A through nor have
  // been reported as a failure.
  for (int k = 0; k < 20; ++k)
    engine.step(0.05f);  // 1 s: still waiting
  EXPECT_TRUE(pressed.empty());
  EXPECT_TRUE(player.failures().empty());
  ready = true;
  engine.step(0.05f);  // the wait holds at 1.0 s: "press A" is due at 1.1 s
  engine.step(0.05f);
  // Due times count from the moment the wait was met, 1.0 s, and not from the start of the script;
  // by that older clock 0.1 s would be long past and A already pressed.
  EXPECT_TRUE(pressed.empty());
  // These frames run from 1.1 s to 2.55 s. A and the failing check fall at 1.1 s, and the second
  // wait starts at 1.2 s and runs out at 1.7 s.
  for (int k = 0; k < 30; ++k)
    engine.step(0.05f);
  EXPECT_EQ(pressed, std::vector<std::string>{"A"}) << "B comes after a wait that ran out";
  ASSERT_EQ(player.failures().size(), 2u);
  // A message joins the condition as written in the script with the reason the callback returned;
  // an empty reason means the condition holds.
  EXPECT_EQ(player.failures()[0], "input script line 3: expect fails: no: fails");
  EXPECT_EQ(player.failures()[1], "input script line 4: waited 0.5 s for never: no: never");
  // The one passed check is the first wait: a wait that is met counts, just as a passing expect
  // would.
  EXPECT_EQ(player.checksPassed(), 1);
  // A wait that runs out ends the script, so the player is finished although B was never pressed.
  EXPECT_TRUE(player.finished());
  log::setEcho(true);
}

}  // namespace
}  // namespace bp
