/*
 * Checks a component's coroutines and its delayed calls, both driven by simulated time. Timeline's
 * routines append a text to its event list as they pass each wait; a test starts them, moves the
 * engine by frames or seconds, and looks at which texts have arrived. The tests cover scaled and
 * real time, waiting on a child routine, calls queued by name or by method pointer, and how
 * disabling or destroying the owner ends whatever is pending.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bp {
namespace {

class Timeline : public Component {
 public:
  std::vector<std::string> events;
  bool flag = false;

  static void describe(TypeBuilder<Timeline>& t) { t.op("Ping", &Timeline::Ping); }
  // Each entry carries the game time of the call, but the tests count entries and don't compare
  // the stamp.
  void Ping() { events.push_back("ping@" + std::to_string(time().time)); }

  Routine scaled(float s) {
    events.push_back("scaled begin");
    co_await WaitForSeconds{s};
    events.push_back("scaled end");
  }
  Routine realtime(float s) {
    co_await WaitForSecondsRealtime{s};
    events.push_back("realtime end");
  }
  Routine frames() {
    events.push_back("f0");
    co_await nextFrame;
    events.push_back("f1");
    co_await nextFrame;
    events.push_back("f2");
  }
  Routine untilFlag() {
    // The condition is looked at again as frames run, so setting the flag takes effect in a later
    // step, not at the assignment.
    co_await WaitUntil{[this] { return flag; }};
    events.push_back("flag seen");
  }
  Routine child() {
    co_await WaitForSeconds{0.5f};
    events.push_back("child done");
  }
  Routine parent() {
    // The parent stays suspended until the child has run to its end, so "child done" always comes
    // before "parent resumed".
    co_await child();
    events.push_back("parent resumed");
  }
  // Once its child is done, starts enough routines to move the runner's list of them.
  Routine parentThatStartsMany() {
    co_await child();
    for (int i = 0; i < 64; ++i)
      startRoutine(frames());
    events.push_back("started many");
  }
  Routine stopsItself() {
    events.push_back("before stop");
    // Stopping ends this routine as well, but its body runs on until the next co_await, where it
    // is suspended for good.
    stopAllRoutines();
    co_await nextFrame;
    events.push_back("after stop");  // never reached
  }
};

class Routines : public ::testing::Test {
 protected:
  Routines() : engine(EngineConfig{}) {
    engine.types().add<Timeline>("Timeline");
    log::setEcho(false);
    obj = &engine.activeScene().createObject("T");
    // The scene's object holds the component, so obj and t are plain pointers that must not be
    // used once the object's destruction has finished.
    t = obj->addComponent<Timeline>();
  }
  bool has(const std::string& e) const {
    return std::find(t->events.begin(), t->events.end(), e) != t->events.end();
  }
  Engine engine;
  GameObject* obj;
  Timeline* t;
};

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
  t->startRoutine(t->scaled(1.0f));
  EXPECT_EQ(t->events, std::vector<std::string>{"scaled begin"});
}

TEST_F(Routines, ScaledWaitsPauseAtTimeScaleZeroAndRealtimeWaitsDoNot) {
  t->startRoutine(t->scaled(1.0f));
  t->startRoutine(t->realtime(1.0f));
  engine.time().timeScale = 0.0f;
  // Two unscaled seconds pass with scaled time standing still: enough for the realtime wait of 1
  // s, while the scaled one has not moved.
  engine.advance(2.0);
  EXPECT_TRUE(has("realtime end"));
  EXPECT_FALSE(has("scaled end"));
  engine.time().timeScale = 1.0f;
  engine.advance(0.9);
  EXPECT_FALSE(has("scaled end"));
  // 0.9 s + 0.2 s makes 1.1 s of scaled time, past the 1 s wait.
  engine.advance(0.2);
  EXPECT_TRUE(has("scaled end"));
}

TEST_F(Routines, FramesConditionsAndChildren) {
  t->startRoutine(t->frames());
  t->startRoutine(t->untilFlag());
  t->startRoutine(t->parent());
  // "f0" was recorded when the routine started; each step then passes one nextFrame, giving "f1"
  // here and "f2" in the second step.
  engine.step();
  EXPECT_TRUE(has("f1"));
  EXPECT_FALSE(has("f2"));
  engine.step();
  EXPECT_TRUE(has("f2"));
  EXPECT_FALSE(has("flag seen"));
  t->flag = true;
  engine.step();
  EXPECT_TRUE(has("flag seen"));
  EXPECT_FALSE(has("child done"));
  // The three steps above took about 0.05 s, so this brings the child's 0.5 s wait to about 0.55
  // s. The parent resumes within the same stretch.
  engine.advance(0.5);
  EXPECT_TRUE(has("child done"));
  EXPECT_TRUE(has("parent resumed"));
}

TEST_F(Routines, DisablingOrDestroyingTheOwnerEndsItsRoutines) {
  t->startRoutine(t->scaled(0.5f));
  t->setEnabled(false);
  // Enabling again doesn't bring back a routine that the disable ended.
  t->setEnabled(true);
  engine.advance(1.0);
  EXPECT_FALSE(has("scaled end")) << "a disabled component's routine must not resume";

  t->startRoutine(t->scaled(0.5f));
  // A delayed call is left pending beside the routine, so the destruction has both kinds to end.
  t->invoke("Ping", 0.2f);
  engine.activeScene().destroy(*obj);
  engine.advance(1.0);  // the component is gone; nothing may touch it (ASan checks)
}

TEST_F(Routines, ARoutineCanStopItselfSafely) {
  t->startRoutine(t->stopsItself());
  engine.advance(0.1);
  EXPECT_TRUE(has("before stop"));
  EXPECT_FALSE(has("after stop"));
}

TEST_F(Routines, DelayedCallsByNameFollowScaledTimeAndCanBeCancelled) {
  LogCapture logs;
  t->invoke("Ping", 1.0f);
  EXPECT_TRUE(t->isInvoking("Ping"));
  EXPECT_TRUE(t->isInvoking());
  engine.time().timeScale = 0.0f;
  engine.advance(3.0);
  EXPECT_TRUE(t->events.empty()) << "paused time holds delayed calls";
  engine.time().timeScale = 1.0f;
  engine.advance(1.0);
  ASSERT_EQ(t->events.size(), 1u);
  EXPECT_FALSE(t->isInvoking("Ping"));

  t->invoke("Ping", 0.5f);
  t->cancelInvoke("Ping");
  EXPECT_FALSE(t->isInvoking("Ping"));
  engine.advance(1.0);
  EXPECT_EQ(t->events.size(), 1u);

  t->invoke("NoSuchOp", 0.1f);
  // An unknown name is logged at the invoke itself and nothing is queued.
  EXPECT_FALSE(t->isInvoking());
  EXPECT_TRUE(logs.contains("no operation \"NoSuchOp\" to call later")) << logs.text();
}

TEST_F(Routines, TypedDelayedCallsShareTheQueueWithNamedOnes) {
  t->invoke(&Timeline::Ping, 0.5f);
  // Queued second but due first: the advance to 0.3 s reaches this call at 0.25 s and not the
  // typed one at 0.5 s. Both run the same method, yet they are looked up separately.
  t->invoke("Ping", 0.25f);
  EXPECT_TRUE(t->isInvoking(&Timeline::Ping));
  EXPECT_TRUE(t->isInvoking("Ping"));
  engine.advance(0.3);
  ASSERT_EQ(t->events.size(), 1u);
  EXPECT_TRUE(t->isInvoking(&Timeline::Ping)) << "the by-name call went, the typed one waits";
  EXPECT_FALSE(t->isInvoking("Ping"));
  engine.advance(0.3);
  EXPECT_EQ(t->events.size(), 2u);

  // The third argument is the repeat interval. After 0.1 s and 0.35 s the next call would be due
  // at 0.6 s, beyond the 0.5 s advanced, so the count goes from 2 to 4.
  t->invoke(&Timeline::Ping, 0.1f, 0.25f);
  engine.advance(0.5);
  EXPECT_EQ(t->events.size(), 4u);  // 0.1, 0.35
  t->cancelInvoke(&Timeline::Ping);
  // A fresh call is needed here, since the repeating one was just cancelled and the disable must
  // have something to end.
  t->invoke(&Timeline::Ping, 0.2f);
  t->setEnabled(false);  // disabling ends typed calls too
  t->setEnabled(true);
  engine.advance(1.0);
  EXPECT_EQ(t->events.size(), 4u);
  EXPECT_FALSE(t->isInvoking());
}

TEST_F(Routines, RepeatingDelayedCalls) {
  t->invoke("Ping", 0.1f, 0.25f);
  engine.advance(1.0);
  // The fifth call would be due at 1.1 s, after the second that was advanced.
  EXPECT_EQ(t->events.size(), 4u);  // 0.1, 0.35, 0.6, 0.85
}

// A parent resumed when its child finishes may start routines of its own; the runner must not
// hold on to its entry across that.
TEST_F(Routines, AParentResumedByItsChildCanStartManyRoutines) {
  t->startRoutine(t->parentThatStartsMany());
  // Long enough for the child's 0.5 s wait, after which the parent starts its 64 routines.
  engine.advance(0.6);
  EXPECT_NE(std::find(t->events.begin(), t->events.end(), "started many"), t->events.end());
  engine.advance(0.1);
  // Each of the 64 routines needs two more frames to reach "f2", and 0.1 s is about six, so a
  // smaller count would mean that some were lost.
  EXPECT_EQ(std::count(t->events.begin(), t->events.end(), "f2"), 64);
}

}  // namespace
}  // namespace bp
