// The driving controls of the HUD on whole fixture scenes: the pedals and steering buttons held
// by fingers, the gear, reset and pause keys, and the touch targets' sizes on real screens.
#include "game/hud/driving_controls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_layout.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/gear_toggles_ui.h"
#include "game/hud/hold_button.h"
#include "tests/common/touch_targets.h"
#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {

class DrivingControlsTest : public HudTest {
 protected:
  CarController& car() { return *gm().currentCarController; }
  EventSystem& events() { return scene().system<EventSystem>(); }
  /// Puts finger `id` down on the control at `path` (below the play area).
  void hold(int id, const std::string& control) {
    events().pointerDown(id, screenRect("Canvas/PlayArea/" + control).center());
  }
  /// Lifts finger `id` (anywhere: a release ends the hold wherever it happens).
  void lift(int id) { events().pointerUp(id, {640, 360}); }
  void key(Key k, bool down) { game->input().injectKey(k, down); }
  /// Taps key `k` (with Shift held when `shift`) and lets two frames pass.
  void tapKey(Key k, bool shift = false) {
    if (shift) key(Key::LeftShift, true);
    key(k, true);
    game->frames(1);
    key(k, false);
    if (shift) key(Key::LeftShift, false);
    game->frames(1);
  }
  int gear() { return GearTogglesUI::Instance->Gearval; }
};

// A finger on the gas pedal drives the car; lifting it hands the car back to the keyboard.
TEST_F(DrivingControlsTest, HoldingTheGasPedalDrivesTheCarAndLiftingItGivesTheKeyboardBack) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  ASSERT_TRUE(car().readInput);
  hold(7, "Gas");
  advance(1.5);
  EXPECT_FALSE(car().readInput);
  EXPECT_GT(car().speedKmh, 5.0f) << "forward in D";
  lift(7);
  advance(0.1);
  EXPECT_TRUE(car().readInput);
  EXPECT_EQ(car().throttleInput, 0.0f);
}

TEST_F(DrivingControlsTest, PedalsAndSteeringButtonsGiveFullInputsAndCombineAcrossFingers) {
  struct Case {
    std::vector<const char*> held;
    DriveInputs want;
  };
  const std::vector<Case> cases = {
      {{"Gas"}, {.throttle = 1}},
      {{"Brake"}, {.brake = 1}},
      {{"SteerLeft"}, {.steer = -1}},
      {{"SteerRight"}, {.steer = 1}},
      {{"Gas", "SteerRight"}, {.throttle = 1, .steer = 1}},
      {{"SteerLeft", "SteerRight"}, {.steer = 0}},
  };
  ASSERT_TRUE(openLevel());
  untilPlaying();
  for (const Case& c : cases) {
    std::string name;
    for (const char* h : c.held)
      name += std::string(h) + " ";
    SCOPED_TRACE(name);
    int finger = 10;
    for (const char* control : c.held)
      hold(finger++, control);
    advance(0.1);
    EXPECT_EQ(car().throttleInput, c.want.throttle);
    EXPECT_EQ(car().brakeInput, c.want.brake);
    EXPECT_EQ(car().steerInput, c.want.steer);
    while (finger > 10)
      lift(--finger);
    advance(0.1);
  }
}

TEST_F(DrivingControlsTest, AHeldPedalSurvivesASlidingFingerAndIsReleasedWhenTheControlsHide) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  const HoldButton& gas = *at("Canvas/PlayArea/Gas").getComponent<HoldButton>();
  const Rect r = screenRect("Canvas/PlayArea/Gas");
  events().pointerDown(3, r.center());
  events().pointerMove(3, r.center() + Vec2(0, 40));  // past the drag threshold
  EXPECT_TRUE(gas.isHeld());
  ASSERT_TRUE(press("PauseButton"));
  EXPECT_FALSE(gas.isHeld());
  advance(0.1);
  EXPECT_TRUE(car().readInput) << "the keyboard has the car again";
  events().pointerUp(3, r.center());
}

// ---- Keys -------------------------------------------------------------------------------------

// Each gear button shows its key (P, R, 1) and that key selects it; 1/2/3 and Shift+D/P/R too.
TEST_F(DrivingControlsTest, TheKeysTheGearButtonsShowSelectDriveParkAndReverse) {
  struct Case {
    Key key;
    bool shift;
    int gear;
  };
  ASSERT_TRUE(openLevel());
  untilPlaying();
  const int resets = sv().resetCounter;
  for (const Case c : {Case{Key::R, false, 2}, Case{Key::Num1, false, 0}, Case{Key::P, false, 1},
                       Case{Key::Num3, false, 2}, Case{Key::Num2, false, 1}, Case{Key::R, true, 2},
                       Case{Key::D, true, 0}, Case{Key::P, true, 1}}) {
    SCOPED_TRACE(std::string(c.shift ? "Shift+" : "") + std::string(keyName(c.key)));
    tapKey(c.key, c.shift);
    EXPECT_EQ(gear(), c.gear);
    EXPECT_TRUE(at("Canvas/PlayArea/Gears/" + std::to_string(c.gear)).getComponent<Toggle>()->isOn);
  }
  EXPECT_EQ(text("Canvas/PlayArea/Gears/1/Key/Text"), "P");
  EXPECT_EQ(text("Canvas/PlayArea/Gears/2/Key/Text"), "R");
  EXPECT_EQ(text("Canvas/PlayArea/Gears/0/Key/Text"), "1");
  EXPECT_EQ(sv().resetCounter, resets) << "R is reverse, as the button shows, and never resets";
  EXPECT_FALSE(hud().isPaused()) << "Shift+P is the park gear, not pause";
}

TEST_F(DrivingControlsTest, TappingTheLitGearKeepsItAndTheGearSurvivesAPause) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  ASSERT_TRUE(press("2"));
  ASSERT_EQ(gear(), 2);
  ASSERT_TRUE(press("2"));  // tapping the lit gear again
  EXPECT_TRUE(at("Canvas/PlayArea/Gears/2").getComponent<Toggle>()->isOn);
  EXPECT_EQ(gear(), 2);
  ASSERT_TRUE(press("PauseButton"));
  ASSERT_TRUE(press("Resume"));
  advance(1.5);
  ASSERT_TRUE(shown("Canvas/PlayArea"));
  EXPECT_EQ(gear(), 2) << "still reverse after the controls came back";
  EXPECT_TRUE(car().reverseGear);
  for (const char* other : {"0", "1"})
    EXPECT_FALSE(at(std::string("Canvas/PlayArea/Gears/") + other).getComponent<Toggle>()->isOn);
  EXPECT_EQ(text("Canvas/ParkBetterUI/WarningText"), "") << "no parking was checked";
}

TEST_F(DrivingControlsTest, BackspacePressesTheResetButtonThatShows) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  gm().Savepoint = &scene().find("Levels/Level1/Start")->transform();
  const Vec3 start = gm().Savepoint->position();
  car().transform().setPosition(start + Vec3(6, 0, 9));
  tapKey(Key::Backspace);
  EXPECT_LT(glm::distance(car().transform().position(), start), 0.5f) << "back at the point";
  tapKey(Key::Backspace);
  tapKey(Key::Backspace);  // the third free reset hands the next one to the video button
  ASSERT_TRUE(shown("Canvas/PlayArea/VideoResetButton"));
  EXPECT_TRUE(ads->videos.empty());
  tapKey(Key::Backspace);
  EXPECT_EQ(ads->videos.size(), 1u) << "Backspace asked for the reset video";
}

// Holding the brake with the car standing engages reverse, as the tutorial says; holding the
// gas standing in park engages drive. Each shift waits for 0.4 s of standing, so a brake that
// stops the car does not reverse it by itself, and the selector always shows the gear.
TEST_F(DrivingControlsTest, HoldingBrakeOrGasWhileStandingShiftsThroughTheSelector) {
  struct Case {
    const char* name;
    int from;          // gear selected first
    bool rolling;      // the car is driven at about 10 km/h before the hold
    const char* held;  // "Down", "Up" (keys) or "Brake" (the pedal)
    int after;         // gear once held 0.4 s standing
  };
  const std::vector<Case> cases = {
      {"brake key in D", 0, false, "Down", 2},
      {"BRAKE pedal in D", 0, false, "Brake", 2},
      {"brake key in P", 1, false, "Down", 2},
      {"gas key in P", 1, false, "Up", 0},
      {"brake key stopping the car in D", 0, true, "Down", 2},
      {"gas key in R (it reverses the car)", 2, false, "Up", 2},
      {"brake key in R", 2, false, "Down", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(openLevel());
    untilPlaying();
    ASSERT_TRUE(GearTogglesUI::Instance->SelectGear(c.from));
    advance(0.2);
    if (c.rolling) {
      key(Key::Up, true);
      advance(1.5);
      key(Key::Up, false);
      ASSERT_GT(car().speedKmh, 5.0f);
    }
    const std::string held = c.held;
    const Key k = held == "Up" ? Key::Up : Key::Down;
    if (held == "Brake")
      hold(4, "Brake");
    else
      key(k, true);
    if (!c.rolling) {
      advance(0.3);
      EXPECT_EQ(gear(), c.from) << "not before 0.4 s";
    } else {
      game->advanceUntil([&] { return std::abs(car().speedKmh) < 0.5f; }, 3.0);
      advance(0.3);
      EXPECT_EQ(gear(), c.from) << "not as soon as the brake has stopped the car";
    }
    advance(0.2);
    EXPECT_EQ(gear(), c.after);
    EXPECT_EQ(car().reverseGear && !car().neutralGear, c.after == 2) << "the car is in it";
    if (held == "Brake")
      lift(4);
    else
      key(k, false);
    advance(0.1);
  }
}

// P is the keyboard's park check (the level rules listen for it), so pausing is Escape's alone:
// P while driving must never pause, or a parking could be judged behind the pause panel.
TEST_F(DrivingControlsTest, EscapePausesAndResumesWhilePLeavesThePauseAlone) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  tapKey(Key::P);
  EXPECT_FALSE(hud().isPaused());
  tapKey(Key::Escape);
  EXPECT_TRUE(hud().isPaused());
  EXPECT_TRUE(shown("Canvas/Pause"));
  tapKey(Key::P);
  EXPECT_TRUE(hud().isPaused()) << "P does not resume either";
  tapKey(Key::Escape);
  EXPECT_FALSE(hud().isPaused());
  advance(1.5);
  EXPECT_TRUE(shown("Canvas/PlayArea"));
  gm().LevelComplete();
  tapKey(Key::Escape);
  EXPECT_FALSE(hud().isPaused()) << "no pause over the result panel";
}

// ---- Touch targets ------------------------------------------------------------------------------

// Every button, toggle and pedal of the HUD is at least 7 mm (48 dp) on a 6-inch phone of the
// screen size, and the driving controls stay on screen without covering each other.
TEST_F(DrivingControlsTest, TouchTargetsAreAtLeastSevenMillimetresAndTheControlsKeepApart) {
  ASSERT_TRUE(openLevel());
  for (const char* panel : {"Canvas/Pause", "Canvas/LevelComplete", "Canvas/LevelFail",
                            "Canvas/PreFail", "Canvas/PlayArea/VideoResetButton"})
    at(panel).setActive(true);
  for (const char* badge : {"Canvas/LevelComplete/Panel/Like", "Canvas/LevelComplete/Panel/Share"})
    at(badge).transform().setLocalScale({1, 1, 1});
  const std::vector<std::string> apart = {"PauseButton", "ResetButton", "SteerLeft", "SteerRight",
                                          "Brake",       "Gas",         "Gears"};
  const bp::testing::TouchTargetRules rules{
      .isTarget =
          [](const GameObject& o) {
            return (o.getComponent<Selectable>() || o.getComponent<HoldButton>()) &&
                   o.path().find("TutorialPage") == std::string::npos;
          },
      .onScreen = false};
  for (const bp::testing::ScreenSize s : bp::testing::kHudScreenSizes) {
    SCOPED_TRACE(s.name());
    const Vec2 screen = s.pixels();
    EXPECT_GT(bp::testing::expectTouchTargets({&scene()}, s, rules), 20);
    UiLayout layout;
    layout.build({&scene()}, screen);
    std::vector<Rect> rects;
    for (const std::string& c : apart) {
      const UiNode* n = layout.find(&at("Canvas/PlayArea/" + c));
      ASSERT_NE(n, nullptr) << c;
      const Rect r = n->screen;
      EXPECT_GE(r.min.x, 0.0f) << c;
      EXPECT_GE(r.min.y, 0.0f) << c;
      EXPECT_LE(r.max().x, screen.x) << c;
      EXPECT_LE(r.max().y, screen.y) << c;
      for (size_t i = 0; i < rects.size(); ++i) {
        const bool overlap = r.min.x < rects[i].max().x && rects[i].min.x < r.max().x &&
                             r.min.y < rects[i].max().y && rects[i].min.y < r.max().y;
        EXPECT_FALSE(overlap) << c << " covers " << apart[i];
      }
      rects.push_back(r);
    }
  }
}

}  // namespace
}  // namespace bp::test
