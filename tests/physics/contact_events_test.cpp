/*
 * Runs small physics scenes and checks which contact and trigger notifications reach each object,
 * how often and in what order. Listeners append text entries to one shared journal, and the tests
 * count entries or compare the list. The fixture clears the journal for each test, while the
 * serial test builds its own engines and clears it for each case. The remaining tests cover layer
 * pairs that ignore each other, set in code or loaded from a file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "tests/common/temp_dir.h"
#include "tests/physics/physics_fixture.h"

namespace bp {
namespace {

using testing::PhysicsFixture;

// One list for all listeners, so the order of entries across different objects is kept too.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Writes "<object>.<event>:<other>" for every notification it receives.
class Listener : public Component, public CollisionListener, public TriggerListener {
 public:
  // Off by default, because stay notifications repeat while a pair touches and would swamp the
  // tests that compare the whole journal.
  bool logStay = false;
  float lastImpact = 0.0f;
  std::function<void(Collider&)> onEnter;
  void onCollisionEnter(const Collision& c) override {
    lastImpact = c.impactSpeed;
    note("hit", c.gameObject->name());
  }
  void onCollisionStay(const Collision& c) override {
    if (logStay) note("touch", c.gameObject->name());
  }
  void onCollisionExit(const Collision& c) override { note("leave", c.gameObject->name()); }
  void onTriggerEnter(Collider& other) override {
    note("enter", other.gameObject().name());
    // Runs after the entry is written, so the journal has it even when the hook destroys the other
    // object.
    if (onEnter) onEnter(other);
  }
  void onTriggerStay(Collider& other) override {
    if (logStay) note("inside", other.gameObject().name());
  }
  void onTriggerExit(Collider& other) override { note("exit", other.gameObject().name()); }

 private:
  void note(const char* what, const std::string& other) {
    journal().push_back(gameObject().name() + "." + what + ":" + other);
  }
};

class ContactEvents : public PhysicsFixture {
 protected:
  ContactEvents() { journal().clear(); }
  GameObject& zone(Vec3 pos, Vec3 size) {
    GameObject& z = box("Zone", pos, size);
    z.getComponent<BoxCollider>()->isTrigger = true;
    return z;
  }
  /// A gravity-free ball sliding along +X at `speed` m/s.
  GameObject& ball(const std::string& name, Vec3 pos, float speed) {
    GameObject& b = box(name, pos, {0.5f, 0.5f, 0.5f}, 1.0f);
    auto* rb = b.getComponent<RigidBody>();
    rb->useGravity = false;
    rb->setVelocity({speed, 0, 0});
    return b;
  }
  int count(const std::string& entry) {
    return static_cast<int>(std::count(journal().begin(), journal().end(), entry));
  }
};

TEST_F(ContactEvents, ADroppedBoxHitsTheGroundOnceStaysAndLeavesOnceWhenLifted) {
  ground().addComponent<Listener>();
  GameObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1}, 10.0f);
  auto* l = crate.addComponent<Listener>();
  l->logStay = true;
  // At 50 steps a second this is 3 s. The 4.5 m fall takes about 0.96 s, or 48 steps, which leaves
  // some 100 steps at rest, well above the 50 touches required.
  steps(150);
  EXPECT_EQ(count("Crate.hit:Ground"), 1);
  EXPECT_EQ(count("Ground.hit:Crate"), 1);
  EXPECT_GT(count("Crate.touch:Ground"), 50) << "stays touching while at rest";
  // The crate's centre falls from 5 m to its resting height of 0.5 m, so the expected speed is
  // sqrt(2 * 9.81 * 4.5), about 9.4 m/s.
  EXPECT_NEAR(l->lastImpact, std::sqrt(2 * 9.81f * 4.5f), 0.5f) << "impact speed of a 4.5 m fall";
  EXPECT_EQ(count("Crate.leave:Ground"), 0);

  crate.transform().setPosition({0, 10, 0});  // teleport up
  // Three steps are enough to notice the separation and far too few for the crate to fall back and
  // touch again.
  steps(3);
  EXPECT_EQ(count("Crate.leave:Ground"), 1);
  EXPECT_EQ(count("Ground.leave:Crate"), 1);
}

TEST_F(ContactEvents, ABodyPassingThroughATriggerEntersOnceAndExitsOnce) {
  zone({0, 0, 0}, {2, 2, 2}).addComponent<Listener>();
  ball("Ball", {-3, 0, 0}, 5.0f).addComponent<Listener>();
  // In 2 s the ball travels 10 m, from x = -3 to x = 7. It reaches the zone when its centre is at
  // -1.25 and is clear of it at 1.25.
  steps(100);
  // The zone was created first, so it is notified before the ball, on exit as well as on entry.
  EXPECT_EQ(journal(), (std::vector<std::string>{"Zone.enter:Ball", "Ball.enter:Zone",
                                                 "Zone.exit:Ball", "Ball.exit:Zone"}));
}

TEST_F(ContactEvents, PairsAreDeliveredInTheOrderTheirCollidersWereCreated) {
  zone({0, 0, 0}, {2, 8, 2}).addComponent<Listener>();
  // The names are out of alphabetical order, so sorting by name would fail the test. The balls
  // start at the same x with the same speed, at heights the 8 m tall zone covers, and so reach it
  // in the same step.
  for (const char* n : {"C", "A", "B"})
    ball(n, {-2, n[0] == 'C' ? 2.0f : n[0] == 'A' ? 0.0f : -2.0f, 0}, 5);
  steps(20);
  // Stops the test here if entries are missing, since the range below would otherwise run past the
  // end.
  ASSERT_GE(journal().size(), 3u);
  EXPECT_EQ(std::vector<std::string>(journal().begin(), journal().begin() + 3),
            (std::vector<std::string>{"Zone.enter:C", "Zone.enter:A", "Zone.enter:B"}));
}

TEST_F(ContactEvents, AHandlerMayDestroyTheObjectThatEntered) {
  auto* l = zone({0, 0, 0}, {2, 2, 2}).addComponent<Listener>();
  l->onEnter = [this](Collider& other) { scene().destroy(other.gameObject()); };
  ball("First", {-3, 0, 0}, 5.0f).addComponent<Listener>();
  ball("Second", {-3.2f, 0, 0}, 5.0f).addComponent<Listener>();
  steps(100);
  EXPECT_EQ(count("Zone.enter:First"), 1);
  // The second ball must still be reported after a handler has destroyed the first.
  EXPECT_EQ(count("Zone.enter:Second"), 1);
  EXPECT_EQ(count("First.enter:Zone"), 0) << "destroyed before its own turn";
  // Destroying an object inside the zone still ends its pair, so each enter keeps its matching
  // exit.
  EXPECT_EQ(count("Zone.exit:First"), 1);
  EXPECT_EQ(scene().findByName("First"), nullptr);
  EXPECT_EQ(scene().findByName("Second"), nullptr);
}

TEST_F(ContactEvents, DeactivatingAnObjectInsideATriggerEndsItsPairAndReactivatingStartsANewOne) {
  zone({0, 0, 0}, {4, 4, 4}).addComponent<Listener>();
  GameObject& b = ball("Ball", {0, 0, 0}, 0.0f);
  steps(5);
  ASSERT_EQ(count("Zone.enter:Ball"), 1);
  b.setActive(false);
  // No step runs between the deactivation and this check, so the exit has to be delivered from
  // within setActive().
  EXPECT_EQ(count("Zone.exit:Ball"), 1) << "the exit comes at once";
  steps(5);
  b.setActive(true);
  steps(5);
  EXPECT_EQ(count("Zone.enter:Ball"), 2);
  EXPECT_EQ(count("Zone.exit:Ball"), 1);
}

TEST_F(PhysicsFixture, LayerPairsSetToIgnoreDoNotCollide) {
  ground();
  const int player = engine.layers().index("Player");
  world().ignoreLayerCollision(player, engine.layers().index("Ground"));
  GameObject& ghost = box("Ghost", {0, 2, 0}, {1, 1, 1}, 1.0f);
  ghost.layer = player;
  // The control object: it is not put on the Player layer, so it must land on the same floor.
  GameObject& crate = box("Crate", {3, 2, 0}, {1, 1, 1}, 1.0f);
  steps(60);
  // Free fall for 60 steps, or 1.2 s, covers about 7 m, which takes the box from 2 m to roughly -5
  // m.
  EXPECT_LT(ghost.transform().position().y, -2.0f) << "fell through the floor";
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace bp

namespace bp {
namespace {

// Every body and collider a world has seen has a 64-bit serial. A session that has handed out
// more than 2^32 of them must neither make one body look like another (its trigger would let
// the other pass unseen, a ray told to pass it would pass the other too) nor make a body look
// like no body at all (its own trigger would report it, a ray told to pass it would stop on it).
TEST(PhysicsSerials, BodiesStayApartHoweverManySerialsTheWorldHasGiven) {
  // Adding this leaves the low 32 bits unchanged. Cut to 32 bits, 1000 + 2^32 would become 1000,
  // the ball's serial, and 2^32 itself would become 0.
  constexpr uint64_t k32 = uint64_t{1} << 32;
  struct Case {
    const char* what;
    uint64_t ball, carrier;  // first serial of each body
  };
  const Case cases[] = {
      {"a few serials", 1000, 2000},
      {"the carrier's serial is the ball's plus 2^32", 1000, 1000 + k32},
      {"the carrier's serial is 2^32", 1000, k32},
  };
  log::setEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    journal().clear();
    Engine engine{EngineConfig{}};
    registerCoreTypes(engine.types());
    registerPhysicsTypes(engine.types());
    Scene& scene = engine.activeScene();
    PhysicsWorld& world = PhysicsWorld::of(scene);
    // A gravity-free ball sliding along +X towards a body that carries a 3 m trigger.
    world.setNextSerial(c.ball);
    GameObject& ball = scene.createObject("Ball");
    ball.transform().setPosition({-4, 0, 0});
    auto* ballBody = ball.addComponent<RigidBody>();
    ballBody->useGravity = false;
    ballBody->setVelocity({5, 0, 0});
    ball.addComponent<BoxCollider>()->size = Vec3(0.5f);
    // Set just before the carrier is created, so that its body takes the chosen serial.
    world.setNextSerial(c.carrier);
    GameObject& carrier = scene.createObject("Carrier");
    auto* carrierBody = carrier.addComponent<RigidBody>();
    carrierBody->useGravity = false;
    carrier.addComponent<BoxCollider>();
    // The sensor has no body of its own; as a child of the carrier, its trigger belongs to the
    // carrier's body.
    GameObject& sensor = scene.createObject("Sensor", &carrier);
    auto* zone = sensor.addComponent<BoxCollider>();
    zone->isTrigger = true;
    zone->size = Vec3(3);
    sensor.addComponent<Listener>();

    RaycastHit hit;
    QueryOptions past;
    past.ignoreBody = carrierBody;
    // Going from x = 3 towards -X, the ray would meet the sensor's face at x = 1.5 long before the
    // ball near x = -4.
    EXPECT_TRUE(world.raycast({3, 0, 0}, {-1, 0, 0}, hit, past));
    EXPECT_EQ(hit.gameObject, &ball) << "the ray passes the carrier and its trigger";
    // In 0.6 s the ball moves 3 m, to x = -1. It is then inside the trigger, whose face is at
    // -1.5, but has not yet reached the carrier's own box.
    for (int i = 0; i < 30; ++i)
      engine.step(PhysicsWorld::kStep);
    // An exact match, so an entry for the carrier in its own trigger would fail the case as well.
    EXPECT_EQ(journal(), std::vector<std::string>{"Sensor.enter:Ball"});
  }
  // Switches the echo back on for the tests that run later in the same process.
  log::setEcho(true);
}

TEST(PhysicsLayerRules, IgnoredPairsComeFromPhysicsJsonInTheAssetFolder) {
  log::setEcho(false);
  testing::TempDir dir;
  // The second pair, index 1 counting from zero, names a layer that does not exist. It must be
  // reported without costing the valid first pair its effect.
  dir.write("physics.json", R"({"ignore": [["Player", "Ground"], ["Player", "Nowhere"]]})");
  EngineConfig cfg;
  cfg.assetDir = dir.path();
  Engine engine(cfg);
  // Has to exist before the world is requested below, or the warning about the unknown layer would
  // not be captured.
  LogCapture log;
  PhysicsWorld& w = PhysicsWorld::of(engine.activeScene());
  const LayerTable& l = engine.layers();
  EXPECT_FALSE(w.layersCollide(l.index("Player"), l.index("Ground")));
  // The file names the pair in one order only, yet the rule must hold in both.
  EXPECT_FALSE(w.layersCollide(l.index("Ground"), l.index("Player")));
  EXPECT_TRUE(w.layersCollide(l.index("Player"), l.index("Default")));
  EXPECT_TRUE(log.contains("physics.json: ignore[1] names an unknown layer 'Nowhere'"))
      << log.text();
  log::setEcho(true);
}

}  // namespace
}  // namespace bp
