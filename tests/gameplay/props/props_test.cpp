// The level props on one fixture scene (scenes/PropsFixture.json), played headless through the
// game: the player's car (a box tagged "Player") is put into each prop's trigger and the prop's
// effect is read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/props/ball_spawner.h"
#include "game/gameplay/props/bezier_controller.h"
#include "game/gameplay/props/break_trigger.h"
#include "game/gameplay/props/conveyor_push.h"
#include "game/gameplay/props/material_offset_change.h"
#include "game/gameplay/props/sinking_bridge.h"
#include "tests/common/game_harness.h"

namespace bp::test {
namespace {

class Props : public ::testing::Test {
 protected:
  /// Opens the fixture with car index `car` selected.
  void open(int car = 1) {
    // Each call builds a new harness, so a test that opens the fixture in a loop starts with a
    // fresh scene and a fresh log every time.
    testing::HarnessOptions h;
    h.sceneFolders = {BAYPARK_TEST_DIR "/gameplay/props/scenes"};
    game = std::make_unique<testing::GameHarness>(h);
    // Both selection fields are set before the scene opens, so that its scripts start with this
    // car chosen; the bridge's mass depends on it.
    game->state().currentVehicleNum = car;
    game->state().sv_iselectedCar = car;
    ASSERT_TRUE(game->open("PropsFixture")) << game->log().text();
    game->advance(0.1);
  }
  GameObject& object(const std::string& path) {
    GameObject* o = game->find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  /// Puts `path` (a body) at `p`, at rest.
  void put(const std::string& path, const Vec3& p) {
    GameObject& o = object(path);
    o.transform().setPosition(p);
    // Setting the position alone would leave the body its old speed, and it could drift out of the
    // trigger it was just put into. Objects without a body are simply moved.
    if (auto* rb = o.getComponent<RigidBody>()) {
      rb->setVelocity({0, 0, 0});
      rb->setAngularVelocity({0, 0, 0});
    }
  }
  Vec3 at(const std::string& path) { return object(path).transform().position(); }
  // Returns degrees about the local axis, with 0, 1 and 2 for x, y and z.
  float angle(const std::string& path, int axis) {
    return object(path).transform().localEulerAngles()[axis];
  }
  // Brings an angle from 0..360 into -180..180, so that a swing to the negative side reads as
  // such: 330 becomes -30.
  static float signedAngle(float a) { return a > 180 ? a - 360 : a; }

  std::unique_ptr<testing::GameHarness> game;
};

TEST_F(Props, ADoorOpensWhenTheCarDrivesUpToIt) {
  open();
  EXPECT_FALSE(object("DoorZone/Door1").getComponent<Animator>()->enabled());
  put("Car", {0, 0.8f, 0});
  game->advance(1.5);
  EXPECT_NEAR(signedAngle(angle("DoorZone/Door1", 1)), -90, 0.5);
  EXPECT_NEAR(signedAngle(angle("DoorZone/Door2", 1)), 90, 0.5);
}

TEST_F(Props, BarrelsFallWhenTheCarComesNearAndNotBefore) {
  open();
  game->advance(1.0);
  EXPECT_NEAR(at("Barrel2").y, 4.4f, 0.01f) << "held in the stack";
  // The stranger goes to the very spot the car takes later, so the only difference between the two
  // attempts is who enters.
  put("Stranger", {20, 0.8f, 0});
  game->advance(0.5);
  EXPECT_NEAR(at("Barrel2").y, 4.4f, 0.01f) << "only the player's car sets them off";
  put("Car", {20, 0.8f, 0});
  game->advance(2.0);
  EXPECT_LT(at("Barrel2").y, 2.0f) << "the stack collapsed";
  EXPECT_FALSE(object("Barrel1").getComponent<RigidBody>()->isKinematic);
  EXPECT_TRUE(game->logged("triggered"));
}

TEST_F(Props, APushZoneSwingsItsArmOnceAndSwitchesItselfOff) {
  open();
  Animator& arm = *object("PushZone").getComponent<Animator>();
  EXPECT_FALSE(arm.enabled()) << "off from the start";
  put("Car", {40, 0.8f, 0});
  game->advance(0.3);
  EXPECT_TRUE(arm.enabled());
  EXPECT_TRUE(game->logged("enable animaton"));
  // Sampled 0.3 s in, while the arm is away from its rest position at z = 6; the end of the clip
  // alone could not show that it moved.
  EXPECT_LT(at("PushZone/Arm").z, 5.0f) << "swinging out";
  game->advance(1.2);
  EXPECT_FALSE(arm.enabled()) << "the clip's last key calls AnimFalse";
  EXPECT_NEAR(at("PushZone/Arm").z, 6.0f, 0.05f) << "back where it started";
}

TEST_F(Props, ThePlayersCarIsThrownTowardsThePoint) {
  open();
  put("Car", {60, 0.8f, 0});
  game->advance(0.1);
  const ConveyorPush& thrower = *object("Thrower").getComponent<ConveyorPush>();
  // The direction is the plain difference to the point, 10 m along x, and is not normalised.
  EXPECT_EQ(thrower.dir, Vec3(10, 0, 0));
  // 10 m from its point: an impulse of 20000 N·s, on a 1200 kg car.
  const Vec3 v = object("Car").getComponent<RigidBody>()->velocity();
  // 20000 / 1200 gives about 16.7 m/s; the tolerance allows for the steps simulated since the
  // push.
  EXPECT_NEAR(v.x, 20000.0f / 1200.0f, 1.5f);
  EXPECT_GT(at("Car").x, 60.5f);
}

struct BridgeCase {
  int car;
  float mass;
};

TEST_F(Props, TheBridgeTakesTheHeavyCarsMassSinksToItsLimitAndComesBack) {
  // Cars 4 and 3 get the 2500 mass and car 2 keeps 800, yet all three must show the same sinking
  // and return.
  for (const BridgeCase c : {BridgeCase{4, 2500}, BridgeCase{2, 800}, BridgeCase{3, 2500}}) {
    SCOPED_TRACE(::testing::Message() << "car " << c.car);
    open(c.car);
    const RigidBody& body = *object("Bridge").getComponent<RigidBody>();
    EXPECT_EQ(body.mass, c.mass);
    // Checked both ways: the line has to be logged for the heavy cars and must be absent for the
    // light one.
    EXPECT_EQ(game->logged("container mass::2500"), c.mass == 2500);
    // The car is dropped from y = 6 onto a bridge resting at y = 5, which may sink by 1 m.
    put("Car", {80, 6.0f, 0});
    game->advance(0.5);
    EXPECT_LT(at("Bridge").y, 4.9f) << "sinking under the car";
    game->advance(3.0);
    EXPECT_NEAR(at("Bridge").y, 4.0f, 0.02f) << "stopped at max_down";
    game->advance(1.0);
    EXPECT_NEAR(at("Bridge").y, 4.0f, 0.02f) << "and stays there with the car on it";
    // Moved 20 m aside to take the load off, which starts the way back up.
    put("Car", {80, 0.8f, -20});
    // The two samples, 1.9 s and 2.1 s after the car left, bracket the 2 s return: no overshoot
    // before it, exactly at the start after it.
    game->advance(1.9);
    EXPECT_LE(at("Bridge").y, 5.0f + 1e-3f) << "never above its start";
    game->advance(0.2);
    EXPECT_NEAR(at("Bridge").y, 5.0f, 1e-3f) << "back at the start 2 s after the car left";
    EXPECT_NEAR(at("Bridge").x, 80.0f, 1e-3f);
  }
}

TEST_F(Props, TheCraneSwingsAroundWhereItWasPlaced) {
  open();
  float lo = 1e9f, hi = -1e9f;
  // Collecting the extremes makes the result independent of where in its swing the crane starts,
  // as long as the 300 frames cover both ends.
  for (int i = 0; i < 300; ++i) {
    game->frames(1);
    const float a = signedAngle(angle("Crane/Arm", 1));
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_NEAR(lo, -30, 0.5);
  EXPECT_NEAR(hi, 30, 0.5);
}

TEST_F(Props, TheWalkerBreaksTheWallOnceAndTheCraneLosesItsRope) {
  open();
  put("Car", {120, 0.8f, 0});
  game->advance(0.3);
  EXPECT_FALSE(object("Wall").getComponent<BreakTrigger>()->broken()) << "only the walker";
  // The car is cleared away first, so that the break that follows can only come from the walker.
  put("Car", {0, 0.8f, -40});
  object("char_anim").transform().setPosition({120, 1, 0});
  game->advance(0.3);
  const BreakTrigger& wall = *object("Wall").getComponent<BreakTrigger>();
  ASSERT_TRUE(wall.broken());
  // rb is looked at only after the break, when it must refer to a body of mass 5.
  EXPECT_NE(wall.rb, nullptr);
  EXPECT_EQ(wall.rb->mass, 5.0f);
  EXPECT_FALSE(object("Crane/Arm/Rope").activeSelf()) << "the crane's rope is hidden";
  game->advance(1.0);
  EXPECT_LT(at("Wall/Piece2").y, 1.45f) << "the top piece fell from 1.5 m";
  // A second break while the pieces lie about, and a third after they are gone.
  object("char_anim").transform().setPosition({120, 1, -20});
  // The walker has to leave and come back, because staying inside the trigger gives no new entry.
  game->advance(0.5);
  object("char_anim").transform().setPosition({120, 1, 0});
  // With the earlier waits of 0.3, 1.0 and 0.5 s this makes 7.8 s since the first break, past the
  // 7 s after which the pieces go.
  game->advance(6.0);
  EXPECT_EQ(game->find("Wall/Piece1"), nullptr) << "removed 7 s after the break";
  EXPECT_EQ(game->find("Wall/Piece2"), nullptr);
  object("char_anim").transform().setPosition({120, 1, -20});
  game->advance(0.5);
  object("char_anim").transform().setPosition({120, 1, 0});
  // Outlasts another 7 s removal delay, so a removal scheduled by a late break would have run
  // before the log is read.
  game->advance(8.0);
  EXPECT_NE(game->find("Wall"), nullptr);
  EXPECT_FALSE(game->logged("destroyed twice")) << game->log().text();
}

TEST_F(Props, TheHelicopterLiftsOffWhenTheCarReachesThePad) {
  open();
  game->advance(1.0);
  EXPECT_NEAR(at("Heli").y, 0.5f, 1e-4f);
  put("Car", {140, 0.8f, 0});
  game->advance(0.2);
  // Read up to 0.2 s after the actual lift-off. At 1.95 m/s that is at most 0.39 m, which the 0.5
  // m tolerance below absorbs.
  const double lift = game->engine().time().time;
  game->advanceUntil([&] { return game->engine().time().time >= lift + 5.0; }, 6.0);
  EXPECT_NEAR(at("Heli").y, 0.5f + (20.0f - 0.5f) * 0.5f, 0.5f) << "linear, half way at 5 s";
  // Brings the flight to 11 s, past the end of the 10 s climb, so the height must have settled at
  // 20.
  game->advance(6.0);
  EXPECT_NEAR(at("Heli").y, 20.0f, 1e-3f);
  EXPECT_NEAR(at("Heli").x, 146.0f, 1e-4f);
}

TEST_F(Props, TrafficDrivesOffWaitsAtTheLineAndIsRemovedWhenItsPathEnds) {
  open();
  game->advance(1.0);
  EXPECT_NEAR(at("Traffic/Route/AiCar").x, 160.0f, 1e-4f) << "waits for the car";
  put("Car", {160, 0.8f, 0});
  game->advance(1.0);
  EXPECT_GT(at("Traffic/Route/AiCar").x, 162.0f) << "set off";
  EXPECT_GT(object("Traffic/Route/AiCar").transform().forward().x, 0.99f) << "faces its way";
  // Three seconds after setting off the car stands at x = 170. Its clip is still running, so a
  // position that no longer changes must not count as the path's end.
  game->advance(2.0);
  ASSERT_NE(game->find("Traffic/Route/AiCar"), nullptr) << "standing at the line is no end";
  EXPECT_NEAR(at("Traffic/Route/AiCar").x, 170.0f, 0.01f);
  EXPECT_FALSE(game->logged("PATH ENDED.."));
  game->advance(3.5);
  // Only the direct parent, Route, is removed along with the car; Traffic above it has to survive.
  EXPECT_EQ(game->find("Traffic/Route"), nullptr) << "its parent goes when the clip has ended";
  EXPECT_NE(game->find("Traffic"), nullptr);
  EXPECT_TRUE(game->logged("PATH ENDED.."));
}

TEST_F(Props, TheBallComesBackOnce) {
  open();
  auto balls = [&] {
    int n = 0;
    // Only scene roots are counted, and objects already marked for destruction are left out, since
    // they can stay listed for a while.
    for (const GameObject* o : game->scene().roots())
      n += o->name() == "Ball" && !o->destroyPending();
    return n;
  };
  GameObject* first = &object("Ball");
  const Vec3 start = first->transform().position();
  first->transform().setPosition(start + Vec3(3, 0, 0));  // kicked away
  // The copy is due between 7.6 s and 8.6 s after opening, counting the 0.1 s that open()
  // advances.
  game->advance(7.5);
  EXPECT_EQ(balls(), 1);
  game->advance(1.0);
  EXPECT_EQ(balls(), 2) << "a copy where the ball first stood";
  const GameObject* copy = object("Balls").getComponent<BallSpawner>()->copy();
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(glm::length(copy->transform().position() - start), 0.0f, 0.05f);
  game->advance(5.0);
  EXPECT_EQ(balls(), 1) << "the first ball goes 5 s later";
  // The pointer may be stale by now, so it is only handed to the scene as a key and not
  // dereferenced.
  EXPECT_FALSE(game->scene().alive(first));
  game->advance(20.0);
  EXPECT_EQ(balls(), 1) << "only once";
}

TEST_F(Props, SpinnersTurnAsFastAtAnyFrameRate) {
  for (const int hz : {60, 144}) {
    SCOPED_TRACE(::testing::Message() << hz << " Hz");
    open();
    const float spin0 = angle("Spinner", 1), turn0 = angle("Turner", 1), wheel0 = angle("Wheel", 1);
    // Half a second at either rate, 30 or 72 steps. A spinner adding a fixed 2 degrees per frame
    // would reach 144 instead of 60 at 144 Hz.
    for (int i = 0; i < hz / 2; ++i)
      game->engine().step(1.0f / static_cast<float>(hz));
    // Rotate: 2 degrees per 60 Hz frame; ObjectRotateTo 45 and RotateObject 30 degrees a second.
    EXPECT_NEAR(angle("Spinner", 1) - spin0, 60.0f, 0.5f);
    EXPECT_NEAR(angle("Turner", 1) - turn0, 22.5f, 0.3f);
    EXPECT_NEAR(angle("Wheel", 1) - wheel0, 15.0f, 0.3f);
  }
}

TEST_F(Props, ThePendulumSwingsOneDegreeEitherWayOnceASecond) {
  open();
  // Started at the scene's first frame; sampled against the tween's own clock.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 240; ++i) {
    game->frames(1);
    const float a = signedAngle(angle("Pendulum", 2));
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_NEAR(lo, -1.0f, 0.01f);
  EXPECT_NEAR(hi, 1.0f, 0.01f);
  // One way per second: +1 and -1 a second apart.
  double tHigh = -1, tLow = -1;
  // Looks for the first peak at +1 and then for the next one at -1, stopping early once both times
  // are known; -1 stands for not found yet.
  for (int i = 0; i < 150 && (tHigh < 0 || tLow < 0); ++i) {
    game->frames(1);
    const float a = signedAngle(angle("Pendulum", 2));
    if (tHigh < 0 && a > 0.999f) tHigh = game->engine().time().time;
    if (tHigh >= 0 && tLow < 0 && a < -0.999f) tLow = game->engine().time().time;
  }
  // tLow is set only after tHigh, so this one check covers both.
  ASSERT_GE(tLow, 0.0);
  EXPECT_NEAR(tLow - tHigh, 1.0, 0.1);
}

TEST_F(Props, AScrollingTextureFollowsTheGameClock) {
  open();
  game->advanceUntil([&] { return game->engine().time().time >= 4.0; }, 10.0);
  game->frames(1);
  const double t = game->engine().time().time;
  const auto& belt = *object("Belt").getComponent<MaterialOffsetChange>();
  // Yaxis and DownToTop at the default 0.5 per second: -2 at 4 s.
  EXPECT_NEAR(belt.Yoffset, -0.5 * t, 1e-4);
  EXPECT_NEAR(belt.Yoffset, -2.0, 0.02);
  EXPECT_EQ(belt.Xoffset, 0.0f);
  const Vec2 o = object("Belt").getComponent<MeshRenderer>()->material().textureOffset("_MainTex");
  EXPECT_EQ(o, Vec2(0.0f, belt.Yoffset));
}

TEST_F(Props, ANightLevelDimsTheSceneWhileItIsActiveAndGivesItsLightBack) {
  open();
  auto& sky = *object("Sky").getComponent<RenderSettings>();
  auto& sun = *object("Sun").getComponent<Light>();
  const Color daySky = sky.skyTopColor;
  const float daySun = sun.intensity;
  // No frame is advanced between the switch and the checks, so the dimming has to happen within
  // setActive itself, and so does the restoring below.
  object("Night").setActive(true);
  EXPECT_EQ(sky.skyTopColor, (Color{0.02f, 0.03f, 0.08f, 1.0f}));
  EXPECT_TRUE(sky.fog);
  EXPECT_FLOAT_EQ(sun.intensity, 0.35f);
  object("Night").setActive(false);
  EXPECT_EQ(sky.skyTopColor, daySky);
  EXPECT_FALSE(sky.fog);
  EXPECT_FLOAT_EQ(sun.intensity, daySun);
}

}  // namespace
}  // namespace bp::test
