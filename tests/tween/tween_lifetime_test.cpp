// Tweens whose objects, graphics or callback targets are destroyed end quietly.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/tween/tween_fixture.h"

namespace bp::test {
namespace {

// Destroys objects, components and callback targets while tweens still use them, then keeps the
// engine running to see that those tweens disappear. The proof is mostly in what does not happen:
// no completion, no log line and no tween left in the count. The last test does the stopping and
// destroying from inside a completion callback.
TEST_F(TweenTest, DestroyingTheTweenedObjectEndsItsTweensQuietly) {
  GameObject& listener = make("Listener");
  Recorder& r = recorderOn(listener);
  GameObject& parent = make("Parent");
  GameObject& child = scene().createObject("Child", &parent);
  GameObject& bare = make("Bare");  // no components at all
  tween::moveTo(child, {0, 5, 0},
                {.duration = 1.0f, .onComplete = {.target = &listener, .op = "Done"}});
  tween::scaleTo(bare, {2, 2, 2}, {.duration = 1.0f, .loop = LoopType::PingPong});
  run(0.2);

  LogCapture log;
  scene().destroy(parent);  // the child goes with it
  scene().destroy(bare);
  // Time passes the 1 s duration, so a surviving move would have called Done, and the endless
  // ping-pong would still be counted.
  run(1.5);
  EXPECT_EQ(scene().system<TweenSystem>().countRunning(), 0);
  EXPECT_EQ(r.done, 0) << "a destroyed object's tween does not complete";
  EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST_F(TweenTest, ObjectsDestroyedLateInTheFrameAreLetGoBeforeTheyAreFreed) {
  class LateDestroyer : public Component {
   public:
    GameObject* victim = nullptr;
    void lateUpdate() override {
      if (victim) scene().destroy(*victim);
      // Cleared so that the next frame does not destroy the same object again through a stale
      // pointer.
      victim = nullptr;
    }
  };
  GameObject& victim = make("Victim");
  tween::moveTo(victim, {0, 5, 0}, {.duration = 2.0f});
  run(0.1);
  make("Destroyer").addComponent<LateDestroyer>()->victim = &victim;
  run(0.5);  // under the sanitiser this would catch any touch of the freed object
  EXPECT_EQ(scene().system<TweenSystem>().countRunning(), 0);
}

TEST_F(TweenTest, ADestroyedCallbackTargetOrGraphicEndsTheTween) {
  GameObject& counter = make("Counter");
  GameObject& text = make("CashText");
  Recorder& r = recorderOn(text);
  tween::value(counter, 0, 925, {.duration = 1.0f, .onUpdate = {.target = &text, .op = "Record"}});
  run(0.2);
  // Read before the destroy, because r refers to a component of text and must not be used
  // afterwards.
  size_t calls = r.values.size();
  EXPECT_GT(calls, 0u);
  scene().destroy(text);
  // Only 0.7 s of the 1 s have passed, so the tween can't have ended by running out.
  run(0.5);
  EXPECT_FALSE(tween::isTweening(counter));

  GameObject& image = make("Image");
  auto* g = image.addComponent<TestGraphic>();
  tween::fadeTo(*g, 0.0f, {.duration = 1.0f});
  run(0.2);
  scene().destroy(*g);  // the object stays, its graphic goes
  run(0.5);
  EXPECT_FALSE(tween::isTweening(image));
}

TEST_F(TweenTest, ACallbackMayStopOrDestroyWhatItLikes) {
  GameObject& a = make("A");
  GameObject& b = make("B");
  TweenDef def{.duration = 0.1f, .ease = Ease::Linear};
  def.onCompleteFn = [&] {
    // This has to come before the new moveTo on b, which it would otherwise stop as well.
    tween::stopAll(b);
    scene().destroy(a);
    tween::moveTo(b, {0, 0, 9}, {.duration = 0.1f, .ease = Ease::Linear});
  };
  tween::moveTo(a, {1, 0, 0}, def);
  tween::moveTo(b, {0, 1, 0}, {.duration = 5.0f});
  run(0.1);
  // The one left is the move started in the callback; the 5 s move was stopped.
  EXPECT_EQ(tween::countRunning(b), 1);
  run(0.2);
  EXPECT_EQ(b.transform().position().z, 9.0f);
  EXPECT_NE(b.transform().position().y, 1.0f);
}

}  // namespace
}  // namespace bp::test
