// Level play as a player meets it in "Game_Theme_1", with the real HUD: a parking counts only
// while the level is being played, the timer shows the level's time from the moment the level
// appears, the gear shown is always the gear engaged (keys, toggles and resets alike).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "tests/levels/level_run.h"
#include "tools/levels/level_plans.h"

namespace bp::levels {
namespace {

using GS = e_GameState;

/// Puts the car at rest on the spot of bay `i`, facing the way its arrow shows, with the route
/// counted as driven.
void standInBay(LevelRun& run, size_t i) {
  // With the triggers inactive, the test can place the car directly in the bay without driving the
  // route first.
  for (PathIndicatorTrigger* t : run.engine().activeScene().findComponents<PathIndicatorTrigger>())
    t->gameObject().setActive(false);
  GameObject* bay = run.gm()->mg_parkingSpots.at(i);
  const Vec3 spot = bay->find("Volume")->transform().position();
  // Only the bay's yaw is used, so the car stands level, and its height is fixed instead of taken
  // from the volume.
  run.car()->transform().setPositionAndRotation(
      {spot.x, 0.1f, spot.z}, quatFromEuler({0, bay->transform().eulerAngles().y, 0}));
  // Moving the transform does not stop the body; speed left from before would carry the car out of
  // the bay.
  if (auto* rb = run.car()->getComponent<RigidBody>()) {
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
  }
  run.game().advance(0.8);
}

// The key stays down for two frames so the game sees it held, then one more frame runs so the
// release is seen before the caller goes on.
void tapKey(LevelRun& run, Key k) {
  run.game().input().injectKey(k, true);
  run.game().frames(2);
  run.game().input().injectKey(k, false);
  run.game().frames(1);
}

/// The gear the selector shows: the name of the toggle that is on ("0" D, "1" P, "2" R).
std::string shownGear(LevelRun& run) {
  // Names are joined, not overwritten: two toggles on at once give "01" and none gives an empty
  // string, so neither can pass for a single gear.
  std::string on;
  for (const char* name : {"0", "1", "2"}) {
    GameObject* t = run.game().find(std::string("HUD/Canvas/PlayArea/Gears/") + name);
    if (t && t->getComponent<Toggle>()->isOn) on += name;
  }
  return on;
}

/// The gear the car is in, named as the selector names it.
std::string engagedGear(LevelRun& run) {
  const CarController* c = run.controller();
  // Neutral is tested first, so it reads as "1" whatever reverseGear holds.
  if (c->neutralGear) return "1";
  return c->reverseGear ? "2" : "0";
}

// ---- A parking counts only in play --------------------------------------------------------

struct OutsidePlay {
  const char* name;
  // False makes the level open with its tutorial, which is how the tutorial case gets its state.
  bool tutorialDone;
  /// Brings the open level into the state under test.
  std::function<void(LevelRun&)> enter;
  // Expected both before the parking attempt and after it, since the attempt must not change the
  // state.
  GS state;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const OutsidePlay& c, std::ostream* os) {
  *os << c.name;
}

class ParkOutsidePlay : public ::testing::TestWithParam<OutsidePlay> {};

// Each case opens level 4, enters its state, stands the car in the first bay and taps P. The
// checks then look for any trace of an accepted parking: a lower count, the second bay lit, or the
// log line.
TEST_P(ParkOutsidePlay, ThePKeyInTheBayCountsNoParking) {
  const OutsidePlay& c = GetParam();
  // Level 4 has two bays: an accepted parking there would light the second bay.
  LevelRun run({.level = 4, .car = 1, .tutorialDone = c.tutorialDone});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  c.enter(run);
  // Guards the setup: if the state was not reached, the checks below would prove nothing about it.
  ASSERT_EQ(run.sv().enum_GameState, c.state) << c.name;
  const float timeLeft = run.gm()->mf_remainingTime;
  standInBay(run, 0);
  tapKey(run, Key::P);
  run.game().advance(1.5);

  EXPECT_EQ(run.sv().enum_GameState, c.state) << c.name;
  // The counter holds the parkings still to do, so it stays at 2 here and drops to 1 in
  // ParkInPlay.
  EXPECT_EQ(run.gm()->mi_numberOfParkings, 2) << c.name;
  EXPECT_TRUE(run.gm()->mg_parkingSpots[0]->activeSelf()) << c.name;
  EXPECT_FALSE(run.gm()->mg_parkingSpots[1]->activeSelf()) << c.name;
  EXPECT_FALSE(run.game().logged("Next Target")) << c.name;
  // The paused case also reports GS::Gameplay, so it is left out of this comparison.
  if (c.state != GS::Gameplay) {
    EXPECT_EQ(run.gm()->mf_remainingTime, timeLeft) << c.name << ": no new countdown";
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, ParkOutsidePlay,
    ::testing::Values(OutsidePlay{"before play begins", true,
                                  [](LevelRun& run) { run.game().advance(0.5); }, GS::None},
                      OutsidePlay{"after the level failed", true,
                                  [](LevelRun& run) {
                                    // Play has to begin before LevelFail is called, so the failure
                                    // comes from a running level.
                                    run.game().advanceUntil(
                                        [&] { return run.sv().enum_GameState == GS::Gameplay; },
                                        5.0);
                                    run.gm()->LevelFail();
                                    run.game().advance(0.5);
                                  },
                                  GS::LevelFail},
                      OutsidePlay{"during the tutorial", false,
                                  [](LevelRun& run) { run.game().advance(0.5); }, GS::Tutorial},
                      OutsidePlay{"while paused", true,
                                  [](LevelRun& run) {
                                    run.game().advanceUntil(
                                        [&] { return run.sv().enum_GameState == GS::Gameplay; },
                                        5.0);
                                    // Pausing leaves enum_GameState at Gameplay, so this case
                                    // shows that the state alone does not decide whether a parking
                                    // counts.
                                    run.game().press("PauseButton");
                                    run.game().advance(0.5);
                                  },
                                  GS::Gameplay}),
    [](const auto& info) {
      // Test names may not contain spaces, so "while paused" becomes "while_paused".
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// The counterpart of ParkOutsidePlay: the same bay, key and waits, but in play. It shows that
// those steps do park the car, so the refusals above are not due to a bad position or too short a
// wait.
TEST(ParkInPlay, ThePKeyInTheBayCountsTheParking) {
  LevelRun run({.level = 4, .car = 1});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  ASSERT_TRUE(
      run.game().advanceUntil([&] { return run.sv().enum_GameState == GS::Gameplay; }, 5.0));
  standInBay(run, 0);
  tapKey(run, Key::P);
  run.game().advance(1.5);
  EXPECT_EQ(run.gm()->mi_numberOfParkings, 1);
  EXPECT_TRUE(run.gm()->mg_parkingSpots[1]->activeSelf());
  // One bay is still to do, so the level must go on.
  EXPECT_EQ(run.sv().enum_GameState, GS::Gameplay);
}

// ---- The timer ------------------------------------------------------------------------------

class TimerFromTheStart : public ::testing::TestWithParam<LevelPlan> {};

TEST_P(TimerFromTheStart, ShowsTheLevelsTimeFromTheFirstFrame) {
  const LevelPlan& plan = GetParam();
  LevelRun run({.scene = plan.scene, .level = plan.level, .car = plan.car});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  const LevelData* data = run.gm()->script_levelData;
  ASSERT_NE(data, nullptr);
  // Only timer missions have a countdown to compare; other levels are reported as skipped, not
  // passed.
  if (data->enum_missionType != e_MissionType::TimerBased) GTEST_SKIP() << "no countdown";
  // The expected text comes from the level's own data through countdownText, so changing a level's
  // time needs no change here.
  const std::string full = countdownText(data->mf_timer.at(0));
  Text* timer = run.gm()->mtext_timer;
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->text, full) << "as the level appears";
  run.game().advance(2.5);
  // Confirms play has not begun after 2.5 s, so an unchanged timer here means it is waiting.
  EXPECT_EQ(run.sv().enum_GameState, GS::None);
  EXPECT_EQ(timer->text, full) << "while the start banner waits";
  run.game().advanceUntil([&] { return run.sv().enum_GameState == GS::Gameplay; }, 5.0);
  run.game().advance(1.2);
  // For a level of 60 s this compares with the text for 58.8 s.
  EXPECT_EQ(timer->text, countdownText(data->mf_timer.at(0) - 1.2f)) << "counting down";
}

// The plans are read while the tests are being registered, before any test body runs, and each
// plan gives one test.
INSTANTIATE_TEST_SUITE_P(Levels, TimerFromTheStart, ::testing::ValuesIn(levelPlans()),
                         planTestName);

// ---- The gear shown is the gear engaged --------------------------------------------------------

struct GearInput {
  const char* name;
  std::function<void(LevelRun&)> act;
  /// The gear both the selector and the car must show afterwards.
  const char* gear;
};
void PrintTo(const GearInput& c, std::ostream* os) {
  *os << c.name;
}

class GearAgrees : public ::testing::TestWithParam<GearInput> {};

TEST_P(GearAgrees, TheSelectorShowsTheGearTheCarIsIn) {
  const GearInput& c = GetParam();
  LevelRun run({.level = 3, .car = 1});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  ASSERT_TRUE(
      run.game().advanceUntil([&] { return run.sv().enum_GameState == GS::Gameplay; }, 5.0));
  run.game().advance(0.5);
  // Both must start in D, so that a case expecting another gear shows a real change.
  ASSERT_EQ(shownGear(run), "0");
  ASSERT_EQ(engagedGear(run), "0");
  c.act(run);
  run.game().advance(0.3);
  // Selector and car are checked separately against the expected gear, so a failure tells which of
  // the two is wrong.
  EXPECT_EQ(shownGear(run), c.gear) << c.name;
  EXPECT_EQ(engagedGear(run), c.gear) << c.name;
}

// ASSERT_TRUE needs a function returning void. It leaves only this helper, so the caller carries
// on after the failure is recorded.
void press(LevelRun& run, const char* name) {
  ASSERT_TRUE(run.game().press(name)) << name;
}

/// Drives past level 3's reset point and stops.
void passResetPoint(LevelRun& run) {
  // Four seconds of throttle take the car past the point, and the last second lets it slow down
  // before the caller changes gear.
  run.game().input().injectKey(Key::Up, true);
  run.game().advance(4.0);
  run.game().input().injectKey(Key::Up, false);
  run.game().advance(1.0);
}

/// Past level 3's reset point, reverses a little and resets the car.
void reverseThenReset(LevelRun& run, bool handbrake) {
  passResetPoint(run);
  press(run, "2");
  // Up is the throttle in reverse too; the gear set just before decides the direction.
  run.game().input().injectKey(Key::Up, true);
  run.game().advance(1.5);
  run.game().input().injectKey(Key::Up, false);
  // Space goes down before the reset and is let go only after it, so the reset happens with the
  // handbrake held.
  if (handbrake) run.game().input().injectKey(Key::Space, true);
  run.game().advance(0.2);
  press(run, "ResetButton");
  // Without this, a reset that never happened would show up only as a wrong gear.
  EXPECT_EQ(run.sv().resetCounter, 1) << "the car was reset";
  if (handbrake) run.game().input().injectKey(Key::Space, false);
  run.game().advance(0.5);
  // Input and hold are checked separately, since either one left set would mean the handbrake is
  // still on after the reset.
  EXPECT_EQ(run.controller()->handbrakeInput, 0.0f) << "the handbrake is released";
  EXPECT_EQ(run.controller()->handbrakeHold, 0.0f) << "the handbrake is released";
}

// Number keys are one higher than the toggle names: keys 1, 2 and 3 select "0", "1" and "2". P and
// 2 therefore both expect "1".
INSTANTIATE_TEST_SUITE_P(
    Inputs, GearAgrees,
    ::testing::Values(GearInput{"P key", [](LevelRun& run) { tapKey(run, Key::P); }, "1"},
                      GearInput{"3 key", [](LevelRun& run) { tapKey(run, Key::Num3); }, "2"},
                      GearInput{"2 key", [](LevelRun& run) { tapKey(run, Key::Num2); }, "1"},
                      GearInput{"R toggle then 1 key",
                                [](LevelRun& run) {
                                  // The car starts in D, so it is put in reverse first to give the
                                  // 1 key a gear to change.
                                  press(run, "2");
                                  tapKey(run, Key::Num1);
                                },
                                "0"},
                      GearInput{"P toggle", [](LevelRun& run) { press(run, "1"); }, "1"},
                      GearInput{"reset after reversing",
                                [](LevelRun& run) { reverseThenReset(run, false); }, "0"},
                      GearInput{"reset with the handbrake held",
                                [](LevelRun& run) { reverseThenReset(run, true); }, "0"},
                      GearInput{"reset from park",
                                [](LevelRun& run) {
                                  // The reset point must be passed first, as in the reversing
                                  // cases; the car is then parked, and the reset has to bring both
                                  // selector and car back to D.
                                  passResetPoint(run);
                                  press(run, "1");
                                  run.game().advance(1.5);
                                  press(run, "ResetButton");
                                  EXPECT_EQ(run.sv().resetCounter, 1) << "the car was reset";
                                },
                                "0"}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

}  // namespace
}  // namespace bp::levels
