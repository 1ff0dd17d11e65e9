// The level HUD on whole fixture scenes: the result panels, the cash award, the count-up, pause
// and resume, and the warning box of a refused parking.
#include "game/hud/ui_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/camera/camera_touch_movement_control.h"
#include "game/gameplay/player_manager.h"
#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {

using UIHandlerTest = HudTest;

// A level attempt as the player sees it: the driving controls while playing, then the
// level-complete panel with the award already in the saved cash.
TEST_F(UIHandlerTest, ACompletedLevelSwapsTheControlsForTheCompletePanelWithTheAwardSaved) {
  // Opening with 300 in the bank lets the test tell the award from the total: CashEarned must read
  // 925 and PlayerMoney 300 + 925 = 1225.
  ASSERT_TRUE(openLevel({.level = 1, .cash = 300}));
  untilPlaying();
  EXPECT_TRUE(shown("Canvas/PlayArea"));
  EXPECT_TRUE(shown("Canvas/PlayArea/TimerPanel"));
  EXPECT_FALSE(shown("Canvas/LevelComplete"));
  EXPECT_FALSE(shown("Canvas/Pause"));

  // The rig is created before the result because its flag is read straight after the call, with no
  // frame in between. The win sets LevelFailRoateCam just as a failure does.
  auto* rig = scene().createObject("Orbit").addComponent<CameraTouchMovementControl>();
  gm().LevelComplete();
  EXPECT_EQ(cash(), 300 + 925) << "the award is saved before any animation";
  EXPECT_TRUE(rig->LevelFailRoateCam) << "the camera circles the car";
  EXPECT_EQ(hud()._cashValue, 925);
  EXPECT_FALSE(shown("Canvas/PlayArea"));
  EXPECT_FALSE(shown("Canvas/PlayArea/TimerPanel")) << "the countdown leaves with the controls";
  EXPECT_TRUE(shown("Canvas/LevelComplete"));
  EXPECT_EQ(text("Canvas/LevelComplete/Panel/CashEarned"), "925");
  EXPECT_EQ(text("Canvas/LevelComplete/Panel/PlayerMoney"), "1225");
  EXPECT_FALSE(gm().currentCarController->canControl) << "the car is stopped";
}

// The award is 425 * level + 500: level 10 gives 4250 + 500 = 4750 and level 25 gives 10625 + 500
// = 11125. Level 1 is played with 90 % and with 5 % of the timer left, and both must pay 925, so
// the stars do not enter the sum.
TEST_F(UIHandlerTest, TheAwardIs425PerLevelPlus500WhateverTheStars) {
  struct Case {
    int level;
    float timeLeftShare;  // of the countdown: picks the stars
    int award;
  };
  for (const Case c :
       {Case{1, 0.9f, 925}, Case{1, 0.05f, 925}, Case{10, 0.5f, 4750}, Case{25, 0.9f, 11125}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The fixture has two levels: play level 1 and let the selected level be the case's (the
    // award reads it at completion).
    ASSERT_TRUE(openLevel({.level = 1, .cash = 1000}));
    untilPlaying();
    sv().sv_ilevelSelected = c.level;
    // The clock is set right before the completion, with no frame between them, so the result sees
    // exactly this share of the countdown.
    gm().mf_remainingTime = gm().mf_timeSetInitial * c.timeLeftShare;
    gm().LevelComplete();
    EXPECT_EQ(cash(), 1000 + c.award);
    EXPECT_EQ(text("Canvas/LevelComplete/Panel/PlayerMoney"), std::to_string(1000 + c.award));
    // One more frame gives the per-frame updates a chance to add the award a second time; the
    // saved cash must not move.
    game->frames(1);
    EXPECT_EQ(cash(), 1000 + c.award) << "credited once";
  }
}

TEST_F(UIHandlerTest, TheEarnedCashShowsAtOnceThenCountsUpFromZeroAfterThreeSeconds) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  sv().sv_ilevelSelected = 10;
  gm().LevelComplete();
  // The label is read afresh at each call, because the count-up rewrites the text while the saved
  // cash stays as it is.
  auto earned = [&] { return std::stoi(text("Canvas/LevelComplete/Panel/CashEarned")); };
  EXPECT_EQ(earned(), 4750);
  advance(2.95);
  EXPECT_EQ(earned(), 4750) << "nothing moves for 3 s";
  // The count lasts 0.5 s, from 3.0 s to 3.5 s. At 3.05 s it is about a tenth of the way, near
  // 475, well under the bound of 1187.
  advance(0.10);  // 3.05 s
  EXPECT_LT(earned(), 4750 / 4) << "the count-up starts again from 0";
  // Half of 4750 is 2375. The bounds, 1662 and 3087, leave room for the frame on which the count
  // really started.
  advance(0.20);  // 3.25 s: half way
  EXPECT_GT(earned(), 4750 * 35 / 100);
  EXPECT_LT(earned(), 4750 * 65 / 100);
  advance(0.30);  // 3.55 s
  EXPECT_EQ(earned(), 4750);
  EXPECT_EQ(text("Canvas/LevelComplete/Panel/PlayerMoney"), "4750") << "the total never moves";
}

TEST_F(UIHandlerTest, AFailureShowsTheFailPanelOverAStoppedCarAndHidesThePreFailOffer) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  // The offer is opened first and asserted, since the later check that it is hidden would mean
  // nothing if it had never been shown.
  gm().PreLevelFailUI();
  ASSERT_TRUE(shown("Canvas/PreFail"));
  auto* rig = scene().createObject("Orbit").addComponent<CameraTouchMovementControl>();
  gm().LevelFail();
  EXPECT_TRUE(rig->LevelFailRoateCam) << "the camera circles the car";
  EXPECT_FALSE(shown("Canvas/PreFail"));
  EXPECT_TRUE(shown("Canvas/LevelFail"));
  EXPECT_FALSE(shown("Canvas/PlayArea"));
  EXPECT_FALSE(shown("Canvas/PlayArea/TimerPanel"));
  EXPECT_FALSE(shown("Canvas/LevelComplete"));
  EXPECT_FALSE(gm().currentCarController->canControl);
  EXPECT_EQ(cash(), 0);
}

// ---- Pause ----------------------------------------------------------------------------------

TEST_F(UIHandlerTest, PauseStopsTheClockAndResumeBringsTheControlsBackAQuarterSecondAfterThePanel) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  advance(1.0);
  ASSERT_TRUE(press("PauseButton"));
  EXPECT_TRUE(hud().isPaused());
  EXPECT_TRUE(shown("Canvas/Pause"));
  EXPECT_FALSE(shown("Canvas/PlayArea"));
  EXPECT_FALSE(gm().isTimeStart);
  EXPECT_FALSE(gm().currentCarController->canControl);
  // The value is taken after the pause and compared exactly, so a single tick of the countdown
  // during the next 2 s fails the test.
  const float left = gm().mf_remainingTime;
  advance(2.0);
  EXPECT_EQ(gm().mf_remainingTime, left) << "the countdown stands still while paused";
  EXPECT_EQ(sv().enum_GameState, e_GameState::Gameplay) << "pause is not a state";

  // Resume gives back the clock and the car in the press itself. The screen follows later: the
  // panel goes at about 1 s and the controls return at about 1.25 s.
  ASSERT_TRUE(press("Resume"));
  EXPECT_TRUE(gm().isTimeStart);
  EXPECT_TRUE(gm().currentCarController->canControl);
  struct Sample {
    double at;  // seconds after the press
    bool pausePanel;
    bool controls;
  };
  double now = 0.0;
  // The samples stand in pairs around the two switches: 0.95 and 1.05 around the panel closing,
  // 1.20 and 1.30 around the controls returning.
  for (const Sample s : {Sample{0.95, true, false}, Sample{1.05, false, false},
                         Sample{1.20, false, false}, Sample{1.30, false, true}}) {
    // Sample times count from the press while advance takes a step, so the steps are 0.95, 0.10,
    // 0.15 and 0.10 s.
    advance(s.at - now);
    now = s.at;
    EXPECT_EQ(shown("Canvas/Pause"), s.pausePanel) << "at " << s.at << " s";
    EXPECT_EQ(shown("Canvas/PlayArea"), s.controls) << "at " << s.at << " s";
  }
  EXPECT_LT(gm().mf_remainingTime, left) << "the countdown runs again";
}

TEST_F(UIHandlerTest, PausingWithoutAHelpOverlayWorksAndResumeSwitchesTheOpeningFadeOff) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  // The overlay is taken away once the level is playing, so both the pause and the resume have to
  // cope with a null helpImage.
  gm().helpImage = nullptr;
  ASSERT_TRUE(press("PauseButton"));
  EXPECT_TRUE(shown("Canvas/Pause"));
  ASSERT_TRUE(press("Resume"));
  EXPECT_FALSE(gm().fadeImage->enabled());
}

TEST_F(UIHandlerTest, AResultWhilePausedOrResumingReplacesThePausePanelForGood) {
  struct Case {
    bool complete;
    bool resumeFirst;  // the result arrives 0.5 s into a resume
  };
  for (const Case c :
       {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.complete ? "complete" : "fail") +
                 (c.resumeFirst ? " resuming" : " paused"));
    ASSERT_TRUE(openLevel());
    untilPlaying();
    ASSERT_TRUE(press("PauseButton"));
    if (c.resumeFirst) {
      ASSERT_TRUE(press("Resume"));
      // Half a second in, the pause panel is still up and the return of the controls is still
      // pending, so the result has to cancel both.
      advance(0.5);
    }
    if (c.complete)
      gm().LevelComplete();
    else
      gm().LevelFail();
    EXPECT_FALSE(hud().isPaused());
    EXPECT_FALSE(shown("Canvas/Pause"));
    // Two seconds outlast the 1.25 s a resume needs to bring the controls back; a resume left
    // running would show them over the result panel.
    advance(2.0);
    EXPECT_FALSE(shown("Canvas/PlayArea")) << "the controls stay away";
    EXPECT_TRUE(shown(c.complete ? "Canvas/LevelComplete" : "Canvas/LevelFail"));
  }
}

// ---- Warning box ----------------------------------------------------------------------------

TEST_F(UIHandlerTest, ASecondWarningChangesTheTextOnlyAndTheBoxClosesOnTheFirstPopsClock) {
  ASSERT_TRUE(openLevel());
  untilPlaying();
  GameObject& box = at("Canvas/ParkBetterUI");
  // The box opens and closes by its scale, 0 for closed and 1 for fully open, so the test reads
  // that and not whether the object is active.
  auto scale = [&] { return box.transform().localScale().x; };
  ASSERT_EQ(scale(), 0.0f) << "hidden at the start";

  // Park in the open: the parking check refuses it and the HUD pops the box.
  ASSERT_TRUE(press("1"));
  advance(PlayerManager::kVerdictDelay + 0.05);
  EXPECT_EQ(
      text("Canvas/ParkBetterUI/WarningText"),
      std::string(kParkBetterMessage) + "\nThe car is not in the bay yet.");
  advance(0.25);  // the pop-in is over: 1.3 s
  EXPECT_EQ(scale(), 1.0f);

  hud().ParkBetterMessageIn(kIndicatorsMessage);
  EXPECT_EQ(text("Canvas/ParkBetterUI/WarningText"), kIndicatorsMessage);
  advance(2.9);  // 4.2 s: the first pop-in ended at ~1.3 s, so the box holds until ~4.3 s
  EXPECT_EQ(scale(), 1.0f) << "the second message did not restart the pop";
  // This is the step that proves the clock was not restarted. Closing runs from about 4.3 s to
  // 4.55 s; had the second message popped the box anew at 1.3 s, it would have held until about
  // 4.55 s and still be at full size here.
  advance(0.35);  // 4.55 s
  EXPECT_EQ(scale(), 0.0f) << "closed 3 s after the first pop-in, over 0.25 s";

  // A message leaves the clock alone while the box is open, but once it has closed the next one
  // must start a new pop-in, which 0.30 s covers.
  hud().ParkBetterMessageIn("again");
  advance(0.30);
  EXPECT_EQ(scale(), 1.0f) << "a message after the box closed pops it again";
}

}  // namespace
}  // namespace bp::test
