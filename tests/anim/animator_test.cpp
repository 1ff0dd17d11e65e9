// Keyframe clips and the Animator: how a clip moves an object, loops, fires its events, pauses
// with the time scale, starts over when enabled, and how bad clip data is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/anim_types.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tests/common/temp_dir.h"

namespace bp {
namespace {

/// Counts the events a clip sends it.
class EventSink : public Component {
 public:
  int opened = 0;
  std::vector<int> marks;
  void Opened() { ++opened; }
  void Mark(int v) { marks.push_back(v); }
  // Turns off the Animator on this sink's own object from inside the Animator's event dispatch, so
  // the Animator has to cope with being disabled halfway through a frame. The object must hold an
  // Animator, as the result is not checked for null.
  void Stop() { gameObject().getComponent<Animator>()->setEnabled(false); }
  static void describe(TypeBuilder<EventSink>& t) {
    // The strings given here are what a clip's "call" is matched against. A sink method left out
    // of this list would be reported as an operation no component has.
    t.op("Opened", &EventSink::Opened).op("Mark", &EventSink::Mark).op("Stop", &EventSink::Stop);
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  // Prepares a data folder whose build.json names the one scene, Stage. It has to exist before
  // load() starts an engine on that folder.
  AnimatorTest() {
    log::setEcho(false);
    dir.write("build.json", R"({"scenes": ["Stage"]})");
  }
  /// Loads a scene of `objects` (a JSON list); false with the log's text in `error`.
  bool load(const std::string& objects, std::string* error = nullptr) {
    dir.write("scenes/Stage.json", R"({"objects": )" + objects + "}");
    // Every load starts a new engine and drops the previous one, so references taken from object()
    // do not outlive the next load. This is what lets one test load many bad scenes in a row.
    engine = std::make_unique<Engine>(EngineConfig{dir.path()});
    // Registration comes before loadScene because the scene names its components by these type
    // strings.
    registerAnimTypes(engine->types());
    engine->types().add<EventSink>("EventSink");
    // Capturing begins after the engine is set up, so `error` receives just what loading the scene
    // logged.
    LogCapture logs;
    const bool ok = engine->loadScene("Stage");
    if (error) *error = logs.text();
    return ok;
  }
  // The path must exist, since the result of find is dereferenced unchecked. A child is reached
  // with a slash, as in "Gate/Leaf".
  GameObject& object(const std::string& path) { return *engine->activeScene().find(path); }
  Vec3 at(const std::string& path) { return object(path).transform().localPosition(); }
  /// Runs `seconds` of 60 Hz frames.
  void run(double seconds) { engine->advance(seconds); }

  // Declared before the engine so that it is destroyed after it: the data folder outlives the
  // engine reading from it.
  testing::TempDir dir;
  std::unique_ptr<Engine> engine;
};

TEST_F(AnimatorTest, AClipMovesItsObjectBetweenKeysAndHoldsTheLastPose) {
  // A gate slides 4 m along x in 2 s, then opens its leaf by 90 degrees in the next second.
  ASSERT_TRUE(load(R"([{"name": "Gate", "components": [{"type": "Animator", "clip": {
      "tracks": [{"position": [[0, 0, 0, 0], [2, 4, 0, 0]]},
                 {"target": "Leaf", "rotation": [[2, 0, 0, 0], [3, 0, 90, 0]]}]}}],
      "children": [{"name": "Leaf"}]}])"));
  Animator& a = *object("Gate").getComponent<Animator>();
  // The clip gives no length, so it comes from the latest key of all its tracks: the leaf's key at
  // 3 s, not the gate's at 2 s.
  EXPECT_FLOAT_EQ(a.clip->length, 3.0f);
  run(1.0);
  // Half of the 2 s slide is 2 m. At 2 m/s a frame covers about 0.033 m, so the tolerance allows
  // for two frames.
  EXPECT_NEAR(at("Gate").x, 2.0f, 0.07f);
  EXPECT_TRUE(a.playing());
  // Now at 2.5 s: the position track is past its last key and holds 4 m, while the leaf is halfway
  // through its 90 degree turn. One frame turns it 1.5 degrees, within the tolerance of 2.
  run(1.5);
  EXPECT_NEAR(at("Gate").x, 4.0f, 1e-5f);
  EXPECT_NEAR(object("Gate/Leaf").transform().localEulerAngles().y, 45.0f, 2.0f);
  run(1.0);
  EXPECT_TRUE(a.ended());
  EXPECT_FALSE(a.playing());
  EXPECT_NEAR(object("Gate/Leaf").transform().localEulerAngles().y, 90.0f, 1e-3f);
  run(2.0);
  EXPECT_NEAR(at("Gate").x, 4.0f, 1e-5f) << "holds the last pose";
}

TEST_F(AnimatorTest, EnablingPlaysFromTheStartAndDisablingFreezes) {
  ASSERT_TRUE(load(R"([{"name": "Door", "components": [{"type": "Animator", "enabled": false,
      "clip": {"tracks": [{"position": [[0, 0, 0, 0], [1, 0, 0, 2]]}]}}]}])"));
  Animator& a = *object("Door").getComponent<Animator>();
  run(1.0);
  EXPECT_EQ(at("Door").z, 0.0f) << "a disabled animator does nothing";
  a.setEnabled(true);
  run(0.5);
  // Kept to compare exactly later: a disabled animator must not write the pose at all, not even a
  // nearly equal one.
  const float half = at("Door").z;
  EXPECT_NEAR(half, 1.0f, 0.1f);
  a.setEnabled(false);
  run(1.0);
  EXPECT_EQ(at("Door").z, half) << "frozen where it stood";
  a.setEnabled(true);
  // No frame has run since enabling, so the first pose is applied by setEnabled itself. Play()
  // below is held to the same rule.
  EXPECT_EQ(at("Door").z, 0.0f) << "starts over";
  run(2.0);
  EXPECT_TRUE(a.ended());
  a.Play();
  EXPECT_FALSE(a.ended());
  EXPECT_EQ(at("Door").z, 0.0f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassInScaledTime) {
  ASSERT_TRUE(load(R"([{"name": "Arm", "components": [
      {"type": "EventSink"},
      {"type": "Animator", "clip": {"loop": true, "length": 1,
        "tracks": [{"position": [[0, 0, 0, 0], [0.5, 1, 0, 0], [1, 0, 0, 0]]}],
        "events": [{"time": 0, "call": "Mark", "arg": 0}, {"time": 0.5, "call": "Opened"}]}}]}])"));
  EventSink& sink = *object("Arm").getComponent<EventSink>();
  run(0.1);
  EXPECT_EQ(sink.marks, std::vector<int>{0}) << "an event at 0 s fires on the first frame";
  // The total is now 3.05 s: Opened has fired at 0.5, 1.5 and 2.5 s, and the third loop has just
  // ended. The extra 0.05 s keeps the check clear of the frame that crosses 3 s.
  run(2.95);
  EXPECT_EQ(sink.opened, 3);
  EXPECT_EQ(sink.marks.size(), 4u) << "at 0, 1, 2 and 3 s";
  EXPECT_EQ(object("Arm").getComponent<Animator>()->loops(), 3);
  engine->time().timeScale = 0.0f;
  const float x = at("Arm").x;
  run(2.0);
  EXPECT_EQ(at("Arm").x, x) << "paused with the time scale";
  EXPECT_EQ(sink.opened, 3);
}

TEST_F(AnimatorTest, AnEventThatStopsTheAnimatorEndsPlaybackThere) {
  ASSERT_TRUE(load(R"([{"name": "Arm", "components": [
      {"type": "EventSink"},
      {"type": "Animator", "clip": {"loop": true, "length": 2,
        "tracks": [{"position": [[0, 0, 0, 0], [2, 2, 0, 0]]}],
        "events": [{"time": 1, "call": "Stop"}, {"time": 1, "call": "Opened"},
                   {"time": 1.5, "call": "Nobody"}]}}]}])"));
  // Moving at 1 m/s, the arm would reach 1.5 if playback went on. Opened shares its time with Stop
  // but stands after it in the list, so it must be dropped within the same frame.
  run(1.5);
  EXPECT_FALSE(object("Arm").getComponent<Animator>()->enabled());
  EXPECT_EQ(object("Arm").getComponent<EventSink>()->opened, 0) << "nothing after the stop";
  EXPECT_NEAR(at("Arm").x, 1.0f, 0.02f);
}

TEST_F(AnimatorTest, AnEventNoComponentAnswersIsLoggedOnce) {
  LogCapture logs;
  ASSERT_TRUE(load(R"([{"name": "Arm", "components": [{"type": "Animator", "clip": {
      "loop": true, "length": 0.5, "events": [{"time": 0.25, "call": "Nobody"}]}}]}])"));
  // Four passes of 0.5 s reach the event at 0.25, 0.75, 1.25 and 1.75 s, yet a single line is
  // expected.
  run(2.0);
  const std::string line =
      "Animator on \"Arm\": clip \"inline\" calls \"Nobody\" at 0.25 s, which no component of the "
      "object has";
  EXPECT_TRUE(logs.contains(line)) << logs.text();
  EXPECT_EQ(logs.count(line), 1);
}

TEST_F(AnimatorTest, ARelativeClipMovesEachObjectFromWhereItWasPlaced) {
  dir.write("anims/drive_off.json", R"({"relative": true,
      "tracks": [{"position": [[0, 0, 0, 0], [1, 0, 0, 10]]}]})");
  ASSERT_TRUE(load(R"([
      {"name": "Van", "position": [5, 0, 0], "rotation": [0, 90, 0],
       "components": [{"type": "Animator", "clip": "anims/drive_off.json"}]},
      {"name": "Bus", "position": [0, 0, -3],
       "components": [{"type": "Animator", "clip": "anims/drive_off.json"}]}])"));
  // Both animators hold the same clip object, so the starting place of each one cannot be stored
  // in the clip.
  EXPECT_EQ(object("Van").getComponent<Animator>()->clip,
            object("Bus").getComponent<Animator>()->clip)
      << "a clip file is read once";
  // Runs past the 1 s clip so both stand on the last key: the van at 5 + 10 = 15 along x, the bus
  // at -3 + 10 = 7 along z.
  run(1.2);
  EXPECT_NEAR(at("Van").x, 15.0f, 1e-3f) << "10 m along its own forward (+x when turned 90)";
  EXPECT_NEAR(at("Van").z, 0.0f, 1e-3f);
  EXPECT_NEAR(at("Bus").z, 7.0f, 1e-3f);
}

// `clip` is raw JSON pasted into the scene as the field's value, so it may be an object or a
// quoted file name. `error` is the reason expected after the location prefix.
struct BadClip {
  const char* what;
  const char* clip;
  const char* error;
};

TEST_F(AnimatorTest, BadClipDataIsRefusedWithTheObjectAndTheReason) {
  const BadClip cases[] = {
      {"keys out of order", R"({"tracks": [{"position": [[1, 0, 0, 0], [0.5, 1, 0, 0]]}]})",
       "track 0 position: key 1: time 0.5 comes before the key ahead of it (1)"},
      {"a key that is not four numbers", R"({"tracks": [{"scale": [[0, 1, 1]]}]})",
       "track 0 scale: key 0: expected [time, x, y, z], got [0,1,1]"},
      {"an unknown channel", R"({"tracks": [{"colour": []}]})",
       "track 0: unknown channel \"colour\" (position, rotation or scale)"},
      {"a negative time", R"({"events": [{"time": -1, "call": "Opened"}]})",
       "event 0: time -1 is before the clip starts"},
      {"an event without an operation", R"({"events": [{"time": 1}]})",
       "event 0: expected { \"time\": seconds, \"call\": \"Operation\" }, got {\"time\":1}"},
      {"a length shorter than the keys",
       R"({"length": 1, "tracks": [{"position": [[0, 0, 0, 0], [2, 1, 0, 0]]}]})",
       "\"length\" 1 s is shorter than the clip's last key at 2 s"},
      {"an endless clip of no time", R"({"loop": true})",
       "a looping clip needs a length above 0 s"},
      {"a missing file", R"("anims/none.json")", "clip file \"anims/none.json\" cannot be read"},
      {"an unknown clip field", R"({"loops": 3})", "unknown clip field \"loops\""},
  };
  for (const BadClip& c : cases) {
    SCOPED_TRACE(c.what);
    std::string log;
    EXPECT_FALSE(
        load(std::string(R"([{"name": "Door", "components": [{"type": "Animator", "clip": )") +
                 c.clip + "}]}]",
             &log));
    // The prefix leads from scene to object, component and field, so a designer can find the bad
    // value. Searching for it allows other text around it in the log.
    EXPECT_NE(
        log.find("scene \"Stage.json\": object \"Door\" component \"Animator\" field \"clip\": " +
                 std::string(c.error)),
        std::string::npos)
        << log;
  }
}

TEST_F(AnimatorTest, ATrackForAnObjectThatIsNotThereIsLoggedAndSkipped) {
  LogCapture logs;
  ASSERT_TRUE(load(R"([{"name": "Gate", "components": [{"type": "Animator", "clip": {
      "tracks": [{"target": "Leaf", "position": [[0, 0, 0, 0], [1, 1, 0, 0]]},
                 {"position": [[0, 0, 0, 0], [1, 0, 3, 0]]}]}}]}])"));
  // Unlike malformed data, a missing target lets the scene load. Past the 1 s end, the gate's own
  // track must have reached y = 3.
  run(1.2);
  EXPECT_TRUE(logs.contains(
      "Animator on \"Gate\": clip \"inline\" animates \"Leaf\", which is not below it"));
  EXPECT_NEAR(at("Gate").y, 3.0f, 1e-4f) << "the other tracks play";
}

}  // namespace
}  // namespace bp
