// Update and completion callbacks by operation name and in C++, and stopping and counting.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/tween/tween_fixture.h"

namespace bp::test {
namespace {

// Drives tweens through the fixture's engine and checks what they call: operations looked up by
// name on a component, and C++ callables. A named callback goes to its target object, or to the
// tweened object itself when no target is given. Recorder components collect the calls, and run()
// moves time on so that they happen. Later tests stop tweens by object and by name, and chain one
// tween to another from a completion.
TEST_F(TweenTest, ValueTweensCallTheNamedOperationWithEachValueThenTheCompletion) {
  GameObject& hud = make("HUD");
  Recorder& hudCalls = recorderOn(hud);
  GameObject& panel = make("Panel");
  Recorder& panelCalls = recorderOn(panel);

  // Count 0 -> 100 on the HUD, and tell the panel when done, with an argument.
  tween::value(hud, 0.0f, 100.0f,
               {.duration = 0.5f,
                .delay = 0.1f,
                .ease = Ease::Linear,
                .onUpdate = {.op = "Record"},
                .onComplete = {.target = &panel, .op = "DoneWith", .arg = 7}});
  run(0.05);
  EXPECT_TRUE(hudCalls.values.empty()) << "nothing is called during the delay";
  // This brings the time to 0.65 s, past the 0.1 s delay plus the 0.5 s duration.
  run(0.6);
  // Half a second is 30 frames of 1/60 s, so 25 leaves room for frames lost at the edges.
  ASSERT_GE(hudCalls.values.size(), 25u);
  EXPECT_NEAR(hudCalls.values.front(), 0.0f, 1e-3f);
  // The last call has to carry the end value itself, hence no tolerance.
  EXPECT_EQ(hudCalls.values.back(), 100.0f);
  // Strictly rising values also rule out the end value being delivered twice.
  for (size_t i = 1; i < hudCalls.values.size(); ++i)
    EXPECT_GT(hudCalls.values[i], hudCalls.values[i - 1]) << "at call " << i;
  EXPECT_EQ(panelCalls.doneArgs, std::vector<int>{7});
  // The completion names the panel as its target, so the HUD's own recorder must not hear of it.
  EXPECT_EQ(hudCalls.done, 0);
}

TEST_F(TweenTest, MovesAndColourTweensHandTheirValueToTheUpdateOperation) {
  GameObject& box = make("Box");
  Recorder& r = recorderOn(box);
  tween::moveTo(box, {0, 4, 0},
                {.duration = 0.2f, .ease = Ease::Linear, .onUpdate = {.op = "RecordVector"}});
  tween::value(box, Color{0, 0, 0, 0}, Color{1, 1, 1, 1},
               {.duration = 0.2f, .ease = Ease::Linear, .onUpdate = {.op = "RecordColor"}});
  run(0.2);
  ASSERT_FALSE(r.vectors.empty());
  EXPECT_EQ(r.vectors.back(), Vec3(0, 4, 0));
  ASSERT_FALSE(r.colors.empty());
  EXPECT_EQ(r.colors.back(), (Color{1, 1, 1, 1}));
}

TEST_F(TweenTest, CppCallbacksGetTypedValues) {
  GameObject& bar = make("SpeedBar");
  float fill = -1.0f;
  bool finished = false;
  TweenDef def{.duration = 0.5f, .delay = 0.1f, .ease = Ease::Linear};
  // The lambdas refer to locals that are gone before the fixture's engine is, so the tween has to
  // finish within the test.
  def.onCompleteFn = [&] { finished = true; };
  tween::value(bar, 0.0f, 0.8f, def, [&](float v) { fill = v; });
  // The delay plus half the duration gives half of 0.8.
  run(0.1 + 0.25);
  EXPECT_NEAR(fill, 0.4f, 1e-3f);
  EXPECT_FALSE(finished);
  run(0.25);
  EXPECT_EQ(fill, 0.8f);
  EXPECT_TRUE(finished);
}

TEST_F(TweenTest, AnUnknownOperationIsReportedOnceAndTheTweenStillRuns) {
  GameObject& o = make("Title");
  recorderOn(o);
  // Capturing starts before the tween does, so a report made at the start or at the first update
  // is counted either way.
  LogCapture log;
  tween::moveTo(o, {1, 0, 0}, {.duration = 0.5f, .onUpdate = {.op = "TitleWordFill"}});
  run(0.5);
  // The tween runs for about 30 frames, so a report per update would show up as a much larger
  // count.
  EXPECT_EQ(log.count("TitleWordFill"), 1) << log.text();
  EXPECT_TRUE(log.contains("\"Title\"")) << log.text();
  EXPECT_EQ(o.transform().position().x, 1.0f);
}

TEST_F(TweenTest, StopByObjectAndByNameEndOnlyThoseTweensWithoutCompleting) {
  GameObject& button = make("Button");
  Recorder& r = recorderOn(button);
  GameObject& other = make("Other");
  tween::scaleTo(button, {1.05f, 1.05f, 1}, {.duration = 0.5f, .onComplete = {.op = "Done"}});
  tween::scaleTo(button, {1, 1, 1},
                 {.duration = 0.5f, .delay = 0.25f, .onComplete = {.op = "Done"}});
  tween::scaleTo(button, {1.25f, 1.25f, 1},
                 {.duration = 0.5f, .loop = LoopType::PingPong, .name = "Control_btn"});
  tween::moveTo(other, {0, 1, 0}, {.duration = 5.0f, .name = "Control_btn"});
  EXPECT_EQ(tween::countRunning(button), 3) << "waiting tweens count as running";
  EXPECT_EQ(tween::countRunning(other), 1);

  run(0.1);
  // The name is searched across the whole scene: one match is on the button and one on the other
  // object.
  EXPECT_EQ(tween::stopByName(scene(), "Control_btn"), 2);
  // The two unnamed scale tweens remain, the second still waiting out its 0.25 s delay.
  EXPECT_EQ(tween::countRunning(button), 2);
  EXPECT_FALSE(tween::isTweening(other));
  Vec3 otherAt = other.transform().position();

  EXPECT_EQ(tween::stopAll(button), 2);
  Vec3 buttonAt = button.transform().localScale();
  // This outlasts the 0.75 s the delayed tween needed, so a survivor would have moved the scale
  // and called Done.
  run(1.0);
  EXPECT_EQ(button.transform().localScale(), buttonAt);
  EXPECT_EQ(other.transform().position(), otherAt);
  EXPECT_EQ(r.done, 0) << "stopped tweens never complete";
  EXPECT_EQ(tween::stopAll(button), 0);
}

// The warning box of the level HUD: pop in, and on completion shrink away after 3 s. A message
// that arrives meanwhile only changes the text because the box is still tweening.
class WarningBox : public Component {
 public:
  // Not owned, and must be set before MessageIn, which dereferences it.
  GameObject* box = nullptr;
  int pops = 0;
  void MessageIn() {
    // A tween in its delay counts as running, so this also holds for the 3 s in which the box only
    // stands open.
    if (tween::isTweening(*box)) return;
    ++pops;
    tween::scaleTo(*box, {1, 1, 1},
                   {.duration = 0.25f,
                    .ease = Ease::Linear,
                    .onComplete = {.target = &gameObject(), .op = "MessageOut"}});
  }
  // Called by the pop-in's completion. Starting the delayed shrink right there leaves no gap in
  // which isTweening would be false.
  void MessageOut() {
    tween::scaleTo(*box, {0, 0, 0}, {.duration = 0.25f, .delay = 3.0f, .ease = Ease::Linear});
  }
  // Completions find their operation by these strings, so they must match the names given in .op.
  static void describe(TypeBuilder<WarningBox>& t) {
    t.op("MessageIn", &WarningBox::MessageIn).op("MessageOut", &WarningBox::MessageOut);
  }
};

TEST_F(TweenTest, ACompletionThatStartsTheNextTweenKeepsTheObjectTweening) {
  engine.types().add<WarningBox>("WarningBox");
  GameObject& hud = make("HUD");
  GameObject& box = make("Box");
  box.transform().setLocalScale(Vec3(0.0f));
  auto* w = hud.addComponent<WarningBox>();
  w->box = &box;

  w->MessageIn();
  // Ten rounds cover 3.0 s, while the box closes at 0.25 + 3.0 + 0.25 = 3.5 s, so every message
  // here finds it busy.
  for (int i = 0; i < 10; ++i) {
    run(0.3);
    w->MessageIn();  // every 0.3 s while the box is showing
  }
  EXPECT_EQ(w->pops, 1);
  // Now at 3.6 s, just after the shrink has ended.
  run(0.6);
  EXPECT_EQ(box.transform().localScale(), Vec3(0.0f))
      << "closed 3 s after the pop-in ended, in 0.25 s";
  w->MessageIn();
  EXPECT_EQ(w->pops, 2);
}

}  // namespace
}  // namespace bp::test
