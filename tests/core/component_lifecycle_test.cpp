/*
 * Checks when components receive their lifecycle calls as objects are created, disabled,
 * reparented under inactive parents or destroyed. Recorder components write each call to a shared
 * journal, and the tests compare that journal after moving the engine with step or advance. Two
 * small helper components act from inside their own update, to show what a change made in
 * mid-frame does at once and what waits. The last tests cover fixed steps under a changed time
 * scale and operations called by name.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tests/core/recorder.h"

namespace bp {
namespace {

using testing::journal;
using testing::Recorder;

class ComponentLifecycle : public ::testing::Test {
 protected:
  ComponentLifecycle() : engine(EngineConfig{}) {
    engine.types().add<Recorder>("Recorder");
    // The journal is one static list for the whole process, so entries of an earlier test would
    // spoil the exact comparisons.
    journal().clear();
    log::setEcho(false);
  }
  Recorder& add(GameObject& o, const std::string& label) {
    return *o.addComponent<Recorder>(label);
  }
  Engine engine;
};

TEST(CoreTutorial, AnObjectWithAComponentRunsItsLifecycle) {
  // An engine, a scene, an object with one component: the component is awakened and enabled
  // when added to a live scene, starts in the next frame, then updates every frame.
  Engine engine(EngineConfig{});
  // This test doesn't use the fixture, so it has to empty the shared journal itself.
  journal().clear();
  GameObject& car = engine.activeScene().createObject("Car");
  car.addComponent<Recorder>("car");
  EXPECT_EQ(journal(), (std::vector<std::string>{"car.awake", "car.enable"}));
  engine.step();
  EXPECT_EQ(journal(), (std::vector<std::string>{"car.awake", "car.enable", "car.start",
                                                 "car.update", "car.late"}));
  engine.activeScene().destroy(car);
  // The destroy call needs the rest of a frame to finish; the step brings the final car.destroy
  // entry.
  engine.step();
  EXPECT_EQ(journal().back(), "car.destroy");
}

TEST_F(ComponentLifecycle, DisabledObjectGetsNothingAndStartsWhenEnabledLater) {
  GameObject& o = engine.activeScene().createObject("Sleeper");
  o.setActive(false);
  add(o, "s");
  engine.step();
  EXPECT_TRUE(journal().empty()) << "an inactive object's component must not even awake";
  o.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"s.awake", "s.enable"}));
  engine.step();
  // Entries 0 and 1 are the awake and enable checked above, so the new frame's calls begin at
  // index 2.
  EXPECT_EQ(journal()[2], "s.start");
  EXPECT_EQ(journal()[3], "s.update");
}

TEST_F(ComponentLifecycle, ComponentDisabledBeforeStartStartsOnlyWhenEnabled) {
  GameObject& o = engine.activeScene().createObject("A");
  Recorder& r = add(o, "a");
  r.setEnabled(false);
  engine.step();
  // The enable was recorded when the component was added to the live scene. No start follows,
  // because the component was already disabled when its first frame ran.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.enable", "a.disable"}));
  journal().clear();
  r.setEnabled(true);
  engine.step();
  // There is no second awake: enabling again repeats only the enable call, and the start that was
  // held back comes in the next frame.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.enable", "a.start", "a.update", "a.late"}));
}

// Creates one child in its first update. The flag keeps later frames from adding more children,
// whose entries would break the exact comparison in the second frame.
class Spawner : public Component {
 public:
  bool spawned = false;

 protected:
  void update() override {
    if (spawned) return;
    spawned = true;
    gameObject().scene().createObject("Child").addComponent<Recorder>("child");
  }
};

TEST_F(ComponentLifecycle, ComponentCreatedDuringUpdateStartsNextFrame) {
  engine.activeScene().createObject("Spawner").addComponent<Spawner>();
  engine.step();
  EXPECT_EQ(journal(), (std::vector<std::string>{"child.awake", "child.enable"}))
      << "no update in the frame it was created";
  journal().clear();
  engine.step();
  EXPECT_EQ(journal(), (std::vector<std::string>{"child.start", "child.update", "child.late"}));
}

class SelfDestroyer : public Component {
 protected:
  // The object is destroyed while its own component is still running, which works because
  // destruction waits until the end of the frame.
  void update() override { scene().destroy(gameObject()); }
};

TEST_F(ComponentLifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  Scene& s = engine.activeScene();
  GameObject& a = s.createObject("A");
  // This component is added before the Recorder, so its update runs first and the Recorder is
  // disabled before its own turn comes.
  a.addComponent<SelfDestroyer>();
  add(a, "a");
  GameObject& child = s.createObject("Kid", &a);
  add(child, "kid");
  engine.step();  // start + update: A destroys itself during its own update
  EXPECT_FALSE(s.alive(&a));
  EXPECT_EQ(s.find("A"), nullptr);
  // Disabled at once (before its own update ran), destroyed at the end of the frame.
  const auto& j = journal();
  // Gives the position of an entry's first occurrence, or the journal's size when it is absent, so
  // a disable that never happened fails the comparisons below.
  auto pos = [&](const std::string& e) { return std::find(j.begin(), j.end(), e) - j.begin(); };
  EXPECT_LT(pos("a.disable"), pos("a.destroy"));
  EXPECT_LT(pos("kid.disable"), pos("kid.destroy"));
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.update"), 0);
}

TEST_F(ComponentLifecycle, DeactivatingAParentDisablesChildrenAndStopsTheirUpdates) {
  Scene& s = engine.activeScene();
  GameObject& parent = s.createObject("P");
  GameObject& child = s.createObject("C", &parent);
  add(child, "c");
  engine.step();
  parent.setActive(false);
  EXPECT_EQ(journal().back(), "c.disable");
  journal().clear();
  engine.step();
  EXPECT_TRUE(journal().empty());
  EXPECT_FALSE(child.activeInHierarchy());
  // The child's own flag stays set; only the parent makes it inactive in the hierarchy.
  EXPECT_TRUE(child.activeSelf());
}

TEST_F(ComponentLifecycle, FixedUpdatesFollowScaledTimeAndStopAtTimeScaleZero) {
  struct Counter : Component {
    int fixed = 0;
    void fixedUpdate() override { ++fixed; }
  };
  auto* c = engine.activeScene().createObject("F").addComponent<Counter>();
  engine.advance(1.0);
  // 1.0 s / 0.02 s gives 50 steps.
  EXPECT_EQ(c->fixed, 50) << "0.02 s steps in one second";
  engine.time().timeScale = 0.0f;
  engine.advance(1.0);
  EXPECT_EQ(c->fixed, 50);
  engine.time().timeScale = 0.5f;
  engine.advance(1.0);
  // At half speed one unscaled second is 0.5 s of scaled time, which adds 25 steps to the 50
  // already counted.
  EXPECT_EQ(c->fixed, 75);
}

TEST_F(ComponentLifecycle, NamedOperationsAreCalledByNameAndUnknownNamesOnlyLog) {
  GameObject& o = engine.activeScene().createObject("Btn");
  Recorder& r = add(o, "r");
  LogCapture logs;
  EXPECT_TRUE(o.sendMessage("Add", 3));
  EXPECT_EQ(r.calls, 3);
  EXPECT_FALSE(o.sendMessage("NoSuchThing"));
  EXPECT_TRUE(logs.contains("no component has an operation \"NoSuchThing\"")) << logs.text();
  EXPECT_FALSE(r.call("Add", std::string("three")));
  // The text could not be turned into Add's int, so Add did not run and the sum stays at 3.
  EXPECT_EQ(r.calls, 3);
  EXPECT_TRUE(logs.contains("Recorder.Add: cannot take text \"three\"")) << logs.text();
}

}  // namespace
}  // namespace bp
