/*
 * Feeds made-up events to Input and reads its state back after stepping the engine. Injected
 * events wait for the start of the next frame, so the cases inject, call frame() and then check.
 * Results such as key-down or a touch's Began phase last one frame and must be read before the
 * next step. The key name case needs no engine and tests the lookup alone.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace bp {
namespace {

// GoogleTest builds a new fixture for each test, so held keys, fingers and eased axis values do
// not carry over from one to the next.
class InputFixture : public ::testing::Test {
 protected:
  InputFixture() : engine(EngineConfig{}) {
    log::setEcho(false);
    input = &engine.addSystem(std::make_unique<Input>(engine));
  }
  // Restoring the echo here makes it happen even when a failed ASSERT leaves the test body early.
  ~InputFixture() override { log::setEcho(true); }
  // The axis values expected below depend on this step length.
  void frame() { engine.step(0.02f); }
  Engine engine;
  // Points into the system owned by the engine, so it is valid only as long as the engine is.
  Input* input;
};

TEST_F(InputFixture, TutorialAFingerBeginsStaysStillMovesAndEnds) {
  // Fed events show at the next frame; a finger held still is Stationary by itself.
  input->injectTouch(0, TouchPhase::Began, {100, 50});
  EXPECT_EQ(input->touchCount(), 0) << "nothing before the frame starts";
  frame();
  ASSERT_EQ(input->touchCount(), 1);
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input->touch(0).position, Vec2(100, 50));
  frame();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Stationary);
  input->injectTouch(0, TouchPhase::Moved, {110, 55});
  frame();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Moved);
  // The delta is measured from the last position: (110, 55) less (100, 50).
  EXPECT_EQ(input->touch(0).deltaPosition, Vec2(10, 5));
  input->injectTouch(0, TouchPhase::Ended, {110, 55});
  frame();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputFixture, ATapWithinOneFrameIsSeenBeganThenEnded) {
  input->injectTouch(3, TouchPhase::Began, {5, 5});
  input->injectTouch(3, TouchPhase::Ended, {5, 5});
  frame();
  ASSERT_EQ(input->touchCount(), 1);
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input->touch(0).fingerId, 3);
  // The second event for the same finger is held back a frame, so a reader that looks once per
  // frame sees both phases.
  frame();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Ended);
}

TEST_F(InputFixture, KeysGoDownAndUpOnceAndAQuickPressLastsOneFrame) {
  input->injectKey(Key::P, true);
  frame();
  EXPECT_TRUE(input->getKey(Key::P));
  EXPECT_TRUE(input->getKeyDown(Key::P));
  frame();
  EXPECT_TRUE(input->getKey(Key::P));
  EXPECT_FALSE(input->getKeyDown(Key::P));
  input->injectKey(Key::P, false);
  frame();
  EXPECT_TRUE(input->getKeyUp(Key::P));
  EXPECT_FALSE(input->getKey(Key::P));

  // Both events arrive before one frame. The key must still read as down for that frame, with the
  // release following in the next, or a quick press would be missed.
  input->injectKey(Key::Escape, true);
  input->injectKey(Key::Escape, false);
  frame();
  EXPECT_TRUE(input->backPressed());
  frame();
  EXPECT_FALSE(input->getKey(Key::Escape));
  EXPECT_TRUE(input->getKeyUp(Key::Escape));
}

TEST_F(InputFixture, KeyAxesEaseTowardTheTargetSnapOnReversalAndFallBack) {
  // 3 units per second: 0.06 per 0.02 s frame (the first frame uses the headless step).
  input->injectKey(Key::Up, true);
  frame();
  frame();
  // The first frame adds 3 / 60 = 0.05 and the second 3 * 0.02 = 0.06, giving 0.11.
  EXPECT_NEAR(input->getAxis("Vertical"), 0.06f + 3.0f / 60.0f, 1e-5f);
  EXPECT_EQ(input->getAxisRaw("Vertical"), 1.0f);
  // Thirty frames could add 1.8, far more than the 0.89 still needed, so this also checks that the
  // value stops at exactly 1.
  for (int i = 0; i < 30; ++i)
    frame();
  EXPECT_EQ(input->getAxis("Vertical"), 1.0f);
  input->injectKey(Key::Up, false);
  // Reversal starts from 1. Without the snap to 0, one frame would only bring the axis down to
  // 0.94.
  input->injectKey(Key::S, true);
  frame();
  EXPECT_NEAR(input->getAxis("Vertical"), -0.06f, 1e-5f) << "snapped to 0, then one step down";
  input->injectKey(Key::S, false);
  frame();
  EXPECT_NEAR(input->getAxis("Vertical"), 0.0f, 1e-5f);
  EXPECT_EQ(input->getAxis("Horizontal"), 0.0f);
}

TEST_F(InputFixture, AStickIsNotSmoothedAndTheLargerOfStickAndKeysWins) {
  input->injectAxis("Horizontal", -0.1f);
  frame();
  EXPECT_EQ(input->getAxis("Horizontal"), 0.0f) << "inside the dead zone";
  input->injectAxis("Horizontal", -1.0f);
  frame();
  EXPECT_EQ(input->getAxis("Horizontal"), -1.0f);
  // The D key pulls the other way but has eased only a small step from 0 after one frame, so the
  // stick's full -1 is larger in size and wins.
  input->injectKey(Key::D, true);
  frame();
  EXPECT_EQ(input->getAxis("Horizontal"), -1.0f);
  EXPECT_EQ(input->getAxisRaw("Horizontal"), 1.0f) << "raw keys come first";
}

TEST_F(InputFixture, JumpIsSpaceOrGamepadAAndTheMouseIsFingerZero) {
  input->injectPadButton(PadButton::A, true);
  frame();
  EXPECT_TRUE(input->getButton("Jump"));
  EXPECT_TRUE(input->getButtonDown("Jump"));
  // The pad button is released and Space pressed before the same frame, so Jump stays held while
  // its source changes.
  input->injectPadButton(PadButton::A, false);
  input->injectKey(Key::Space, true);
  frame();
  EXPECT_TRUE(input->getButton("Jump"));

  input->injectMouseButton(0, true, {640, 360});
  frame();
  ASSERT_EQ(input->touchCount(), 1);
  EXPECT_EQ(input->touch(0).fingerId, 0);
  EXPECT_TRUE(input->mouseButtonDown(0));
  // A move event to the same position must not count as movement.
  input->injectMouseMove({640, 360});
  frame();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Stationary) << "held still";
  input->injectMouseMove({650, 360});
  frame();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Moved);
  input->injectMouseButton(0, false, {650, 360});
  frame();
  EXPECT_EQ(input->touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input->mouseButtonUp(0));
}

TEST(KeyNames, ScriptNamesMapToKeysInAnyCase) {
  EXPECT_EQ(keyFromName("Up"), Key::Up);
  EXPECT_EQ(keyFromName("space"), Key::Space);
  EXPECT_EQ(keyFromName("1"), Key::Num1);
  EXPECT_EQ(keyFromName("Num7"), Key::Num7);
  EXPECT_EQ(keyFromName("P"), Key::P);
  EXPECT_EQ(keyFromName("Jump"), Key::Unknown);
  // Round trip over the enum values from 1 to LeftShift: each key's name must lead back to that
  // key, so two keys sharing a name would fail here.
  for (int k = 1; k <= static_cast<int>(Key::LeftShift); ++k)
    EXPECT_EQ(keyFromName(keyName(static_cast<Key>(k))), static_cast<Key>(k)) << k;
}

}  // namespace
}  // namespace bp
