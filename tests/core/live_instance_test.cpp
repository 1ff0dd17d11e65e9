/*
 * Checks the ways code can reach a component without owning it: a static reference to the current
 * instance, a reference through an interface, and callbacks that go quiet when their component is
 * gone. The helper components bind themselves in their constructors; the tests then enable,
 * disable and destroy their objects and look at what the references give. Because the references
 * are static, they outlast any single engine, so each must be cleared when its component goes.
 */
#include "engine/core/live_instance.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/core/lifetime_token.h"
#include "engine/core/log.h"

namespace bp {
namespace {

// Bound in the default mode: the reference is set while the component is enabled and cleared when
// it is disabled.
struct Manager : Component {
  static inline LiveInstance<Manager> instance;
  Manager() { instance.bind(this); }
};

// Bound from creation: the reference is already set when awake runs and ignores disabling, so it
// is cleared only by destruction or taken over by a newer Rig.
struct Rig : Component {
  static inline LiveInstance<Rig> Instance;
  Rig() { Instance.bind(this, LiveFrom::Created); }
  Rig* seenInAwake = nullptr;

 protected:
  void awake() override { seenInAwake = Instance.get(); }
};

/// An interface a lower layer declares; the component below implements it.
class Selector : public LiveInterface<Selector> {
 public:
  virtual int value() const = 0;
};
struct Toggles : Component, Selector {
  // Binding through the interface lets callers use Selector::live() without knowing the component
  // type behind it.
  Toggles() { Selector::bindLive(this); }
  int value() const override { return 7; }
};

/// Asks for a callback that arrives later, as an advert network does.
struct Asker : Component {
  int rewards = 0;
  std::function<void(bool)> ask() {
    // The lambda holds a bare this pointer. The guard drops the call once the component is
    // destroyed, so a late answer never reaches freed memory.
    return guard([this](bool rewarded) { rewards += rewarded ? 1 : 0; });
  }
};

class LiveInstanceTest : public ::testing::Test {
 protected:
  LiveInstanceTest() { log::setEcho(false); }
  Engine engine{EngineConfig{}};
  Scene& scene() { return engine.activeScene(); }
};

TEST_F(LiveInstanceTest, AnEnabledManagerIsLiveUntilItIsDisabled) {
  GameObject& o = scene().createObject("M");
  auto* m = o.addComponent<Manager>();
  EXPECT_EQ(Manager::instance.get(), m);
  o.setActive(false);
  EXPECT_FALSE(Manager::instance);
  o.setActive(true);
  EXPECT_EQ(Manager::instance.get(), m);
  // A second instance takes the reference over; the first one's disable leaves it alone.
  auto* m2 = scene().createObject("M2").addComponent<Manager>();
  EXPECT_EQ(Manager::instance.get(), m2);
  o.setActive(false);
  EXPECT_EQ(Manager::instance.get(), m2);
  scene().destroy(*scene().find("M2"));
  // No step is needed before this check, as destroying disables the component at once and that
  // clears the reference.
  EXPECT_FALSE(Manager::instance);
}

TEST_F(LiveInstanceTest, ACreatedOneIsLiveFromAwakeToDestructionWhetherEnabledOrNot) {
  GameObject& o = scene().createObject("Rig");
  auto* rig = o.addComponent<Rig>();
  EXPECT_EQ(rig->seenInAwake, rig) << "set before its own awake runs";
  o.setActive(false);
  EXPECT_EQ(Rig::Instance.get(), rig) << "disabling keeps the reference";
  auto* older = rig;
  auto* newer = scene().createObject("Rig2").addComponent<Rig>();
  EXPECT_EQ(Rig::Instance.get(), newer);
  scene().destroy(o);
  // The step completes the older rig's destruction, the moment at which it could wrongly clear a
  // reference that now belongs to the newer one.
  engine.step();
  EXPECT_EQ(Rig::Instance.get(), newer) << "the older one going leaves the newer alone";
  (void)older;
  scene().destroy(newer->gameObject());
  EXPECT_FALSE(Rig::Instance) << "cleared as soon as it is destroyed, not at the frame's end";
}

TEST_F(LiveInstanceTest, AnInterfaceFollowsItsImplementingComponent) {
  EXPECT_EQ(Selector::live(), nullptr);
  GameObject& o = scene().createObject("Gears");
  o.addComponent<Toggles>();
  ASSERT_NE(Selector::live(), nullptr);
  EXPECT_EQ(Selector::live()->value(), 7);
  o.setActive(false);
  EXPECT_EQ(Selector::live(), nullptr);
  o.setActive(true);
  // The object was made active again first, so that the destroy has a live reference to clear.
  scene().destroy(o);
  EXPECT_EQ(Selector::live(), nullptr);
}

TEST_F(LiveInstanceTest, AnEngineThatEndsLeavesNoReferenceBehind) {
  {
    // A second engine beside the fixture's own, ended by the inner scope while its components are
    // still live.
    Engine other{EngineConfig{}};
    other.activeScene().createObject("M").addComponent<Manager>();
    other.activeScene().createObject("R").addComponent<Rig>();
    ASSERT_TRUE(Manager::instance);
    ASSERT_TRUE(Rig::Instance);
  }
  EXPECT_FALSE(Manager::instance);
  EXPECT_FALSE(Rig::Instance);
}

TEST_F(LiveInstanceTest, AGuardedCallbackDoesNothingOnceItsComponentIsDestroyed) {
  GameObject& o = scene().createObject("Asker");
  auto* asker = o.addComponent<Asker>();
  auto early = asker->ask();
  auto late = asker->ask();
  early(true);
  EXPECT_EQ(asker->rewards, 1);
  scene().destroy(o);
  late(true);  // arrives after the destruction, still within the frame
  // The component can still be read here because its memory lasts until the frame ends. After the
  // next step asker dangles, and the test uses only the callbacks.
  EXPECT_EQ(asker->rewards, 1);
  engine.step();  // the component is gone now
  late(true);
  // A copied callback keeps the same guard, so it stays silent too.
  auto copy = late;
  copy(true);
}

TEST(LifetimeToken, GuardsUntilItExpiresOrGoes) {
  int calls = 0;
  std::function<void(int)> cb;
  {
    LifetimeToken token;
    cb = token.guard([&](int n) { calls += n; });
    cb(2);
    EXPECT_TRUE(token.alive());
  }
  // The token went out of scope above, so the 5 is dropped and the sum stays at the 2 added while
  // it lived.
  cb(5);
  EXPECT_EQ(calls, 2);
  LifetimeToken token;
  auto again = token.guard([&](int n) { calls += n; });
  token.expire();
  again(3);
  // A guard made after the token has expired is dead from the start, so neither the 3 nor the 4 is
  // added.
  token.guard([&](int n) { calls += n; })(4);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(token.alive());
}

}  // namespace
}  // namespace bp
