// Loop types, pass counts and the time base of tweens.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tween/tween_fixture.h"

namespace bp::test {
namespace {

// A linear move of x from 0 to 10 in 1 s, sampled at one point in time.
struct LoopCase {
  // Serves as the name of the case's object as well as the failure message.
  const char* what;
  LoopType loop;
  // -1 repeats without end. For PingPong one loop is a round trip, so two loops of a 1 s tween
  // last 4 s.
  int loops;
  double at;  // seconds after the start
  float x;    // expected x
  bool running;
};

TEST_F(TweenTest, LoopTypesRepeatOrSwingBackAndFiniteLoopsEndWhereTheyShould) {
  // At 7.75 s an endless loop is three quarters through its eighth pass, so x is 7.5. At 3.5 s a
  // ping-pong is halfway through its second way back, so x is 5.
  const std::vector<LoopCase> cases = {
      {"no loop stops at the end", LoopType::None, -1, 1.5, 10.0f, false},
      {"loop restarts from the start", LoopType::Loop, -1, 1.25, 2.5f, true},
      {"loop keeps going", LoopType::Loop, -1, 7.75, 7.5f, true},
      {"two loops end at the end value", LoopType::Loop, 2, 2.5, 10.0f, false},
      {"ping-pong runs back", LoopType::PingPong, -1, 1.25, 7.5f, true},
      {"ping-pong runs forward again", LoopType::PingPong, -1, 2.25, 2.5f, true},
      {"one round trip ends at the start", LoopType::PingPong, 1, 2.5, 0.0f, false},
      {"two round trips are still going at 3.5 s", LoopType::PingPong, 2, 3.5, 5.0f, true},
  };
  for (const LoopCase& c : cases) {
    // The cases share one engine whose clock keeps going, so each gets a fresh object and its time
    // counts from its own start.
    GameObject& o = make(c.what);
    TweenHandle h = tween::moveTo(
        o, {10, 0, 0}, {.duration = 1.0f, .ease = Ease::Linear, .loop = c.loop, .loops = c.loops});
    run(c.at);
    EXPECT_NEAR(o.transform().position().x, c.x, 1e-3f) << c.what;
    EXPECT_EQ(h.running(), c.running) << c.what;
    // Endless cases would otherwise go on running through the cases that follow.
    tween::stopAll(o);
  }
}

TEST_F(TweenTest, PingPongWithAnEaseTracesTheSameCurveOnTheWayBack) {
  GameObject& o = make("Pulse");
  tween::scaleTo(o, {0.9f, 0.9f, 0.9f},
                 {.duration = 0.5f, .ease = Ease::InQuad, .loop = LoopType::PingPong});
  run(0.25);  // forward, half-time: 1 - 0.1 * 0.25
  EXPECT_NEAR(o.transform().localScale().x, 0.975f, 1e-3f);
  // The curve is run in reverse here. Easing the way back afresh from 0.9 would give 0.9 + 0.1 *
  // 0.25 = 0.925 instead.
  run(0.5);  // backward, half-time: the same point of the curve
  EXPECT_NEAR(o.transform().localScale().x, 0.975f, 1e-3f);
}

TEST_F(TweenTest, CompletionComesOnceAfterTheLastPass) {
  GameObject& o = make("Blink");
  Recorder& r = recorderOn(o);
  tween::value(
      o, 0, 1,
      {.duration = 0.5f, .loop = LoopType::Loop, .loops = 3, .onComplete = {.op = "Done"}});
  // Three passes take 1.5 s. At 1.4 s two have ended, and neither may have called Done.
  run(1.4);
  EXPECT_EQ(r.done, 0);
  run(0.2);
  EXPECT_EQ(r.done, 1);
  // Long enough for four more passes, so a tween that failed to stop would complete again.
  run(2.0);
  EXPECT_EQ(r.done, 1);
}

TEST_F(TweenTest, AtTimeScaleZeroOnlyUnscaledTweensRun) {
  GameObject& panel = make("PausePanel");
  GameObject& world = make("WorldProp");
  tween::moveTo(panel, {0, 1, 0},
                {.duration = 1.0f, .ease = Ease::Linear, .ignoreTimeScale = true});
  tween::moveTo(world, {0, 1, 0}, {.duration = 1.0f, .ease = Ease::Linear});
  engine.time().timeScale = 0.0f;
  // run() counts real time, so frames still pass while scaled time stands still.
  run(0.5);
  EXPECT_NEAR(panel.transform().position().y, 0.5f, 1e-3f);
  EXPECT_EQ(world.transform().position().y, 0.0f) << "scaled time stands still";
  run(0.5);
  EXPECT_FALSE(tween::isTweening(panel));
  EXPECT_TRUE(tween::isTweening(world));

  engine.time().timeScale = 2.0f;  // and runs at double speed
  // A quarter second at double speed is 0.5 s of scaled time, half of the move that has not
  // advanced until now.
  run(0.25);
  EXPECT_NEAR(world.transform().position().y, 0.5f, 1e-3f);
}

TEST_F(TweenTest, ZeroOrBrokenDurationsCompleteInTheFirstFrame) {
  GameObject& o = make("Snap");
  Recorder& r = recorderOn(o);
  // A looping tween of zero length could repeat forever without using up any time; it has to
  // finish after one pass instead.
  tween::moveTo(o, {1, 2, 3},
                {.duration = 0.0f, .loop = LoopType::Loop, .onComplete = {.op = "Done"}});
  tween::scaleTo(o, {2, 2, 2}, {.duration = -1.0f});
  // A single frame must be enough for both tweens.
  engine.step();
  EXPECT_EQ(o.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(o.transform().localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(r.done, 1);
  EXPECT_FALSE(tween::isTweening(o));
}

}  // namespace
}  // namespace bp::test
