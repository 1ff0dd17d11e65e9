// UIHandler: the gameplay scene's HUD controller. It switches between the four top-level
// panels of the level screen (the driving controls, pause, level complete, level fail), shows
// the cash a completed level earns, and pops the warning message of a refused parking.
//
// It holds no game rules: the level controller (GameManager) decides completion and failure and
// calls LevelCompleteUI / LevelFailUI, the router (UIInputHandler) calls PauseUI / ResumeUI, the
// parking check (PlayerManager) calls ParkBetterMessageIn. The panels' own entry animations are
// LevelWinTween, LevelFailTween and PauseUITween, which the result routines and PauseUI/ResumeUI
// start. It lives on the root of the HUD prefab (prefabs/hud/level_hud.json); the panel objects
// and texts are editor-set references into that prefab.
//
// Callers reach the HUD only through UIHandler::staticscript and check it for emptiness (a scene
// may have no HUD); the reference follows the live instance (set when it is enabled, cleared
// when that instance is disabled). The level rules, which sit below the HUD, reach the same
// instance as their LevelHud (game/gameplay/level_hud.h); tests put a double in its place.
// Main thread only.
#pragma once

#include <string>

#include "game/core/cash.h"

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "game/gameplay/level_hud.h"

namespace bp {
class Text;
}  // namespace bp

class UIHandler : public bp::Component, public LevelHud {
 public:
  /// The live HUD, or empty.
  static inline bp::LiveInstance<UIHandler> staticscript;

  /// The driving controls and HUD shown during play.
  bp::GameObject* mg_playArea = nullptr;
  bp::GameObject* mg_levelFailUI = nullptr;
  bp::GameObject* mg_levelCompleteUI = nullptr;
  bp::GameObject* mg_pauseUI = nullptr;
  /// The warning message box; its scale is (0, 0, 0) while hidden.
  bp::GameObject* mg_parkBetterUI = nullptr;
  /// The message line inside the warning box.
  bp::Text* mtext_warningText = nullptr;
  /// The cash earned by this level, on the level-complete panel.
  bp::Text* mtext_cashEarned = nullptr;
  /// Rate and share pop-ups, held for the scene.
  bp::GameObject* ratePopUp = nullptr;
  bp::GameObject* sharePopUp = nullptr;
  /// The player's total cash on the level-complete panel.
  bp::Text* mtext_playerMoney = nullptr;
  /// The fit of the parking on the level-complete panel: its box (hidden when the level was
  /// completed without a parking), the score, the offset and angle, and the level's best.
  bp::GameObject* mg_fit = nullptr;
  bp::Text* mtext_fitScore = nullptr;
  bp::Text* mtext_fitDetail = nullptr;
  bp::Text* mtext_fitBest = nullptr;
  /// The cash awarded by the last completion (set by LevelCompleteUI).
  int _cashValue = 0;

  /// Award of a completed level: 425 × level + 500 (level 1: 925, level 25: 11125).
  static int CashAward(int level) { return static_cast<int>(LevelCashAward(level)); }

  /// \name Timings (seconds)
  ///@{
  static constexpr float kCountUpDelay = 3.0f;
  static constexpr float kCountUpDuration = 0.5f;
  static constexpr float kPauseHideDelay = 1.0f;
  static constexpr float kControlsBackDelay = 1.25f;
  static constexpr float kMessagePopDuration = 0.25f;
  static constexpr float kMessageHoldTime = 3.0f;
  static constexpr float kBackdropAlpha = 0.75f;
  static constexpr float kSlideInDelay = 0.15f;
  static constexpr float kBadgeDelay = 1.5f;
  ///@}

  UIHandler() {
    staticscript.bind(this);
    LevelHud::bindLive(this);
  }
  static void describe(bp::TypeBuilder<UIHandler>& t);

  // ---- Called by the level rules (its LevelHud) ---------------------------------------------
  // The level controller saves the award with the rest of the win in one transaction before it
  // calls LevelCompleteUI, so leaving the screen early loses nothing and a kill never leaves the
  // cash without the stars. Both results close the pause panel and cancel a resume under way (a
  // parking accepted while paused).
  /// Level completed: stops the car, shows the level-complete panel and the award (already in
  /// the saved cash). `stars` picks the badges only.
  void LevelCompleteUI(Stars stars) override;
  /// LevelCompleteUI by name (the "LevelCompleteUI" operation): `starValue` in the odd integer
  /// form, 4 for one star, 2 or 3.
  void LevelCompleteUIByValue(int starValue) { LevelCompleteUI(starsFromHudValue(starValue)); }
  /// Final failure: hides the pre-fail panel and the driving controls, stops the car and
  /// shows the level-fail panel; the orbit camera circles the car.
  void LevelFailUI() override;
  /// Writes `message` into the warning box and pops it, unless it is already animating (then
  /// only the text changes).
  void ParkBetterMessageIn(std::string message) override;

  // ---- Pause (router buttons "Pause" and "Resume", which stop and restart the car) ---------
  // Resume is not instant: the pause panel stays 1 s while its backdrop fades out and the
  // controls come back at 1.25 s. Its routines are not cancelled by a new pause.
  /// Stops the countdown, hides the controls, shows the pause panel fading in.
  virtual void PauseUI();
  /// Restarts the countdown, fades the pause panel out, hides it after 1 s and shows the
  /// controls after 1.25 s.
  virtual void ResumeUI();
  /// True between PauseUI and the following ResumeUI.
  bool isPaused() const { return paused_; }

  // ---- Warning box and cash texts -------------------------------------------------------------
  /// Shrinks the warning box away over 0.25 s after 3 s (completion of the pop-in).
  void ParkBetterMessageOut();
  /// Starts the count-up of the earned cash: 0 to `cash` over 0.5 s after 3 s, linear.
  void CashTextTween(int cash);
  /// Writes `cash` into the earned-cash text and the saved total into the total text.
  void ShowCashText(int cash);
  /// Writes the saved total into the total text (the menu's coin grant calls it).
  void UpdateCashText();

  // ---- Timed steps ------------------------------------------------------------------------------
  /// After `delay` s hides the pause panel.
  void PauseFalseDelay(float delay);
  /// After `delay` s shows the driving controls.
  void ControlTrueDelay(float delay);
  /// After `delay` s: win sound, the win panel's backdrop fade and slide-in. The badges are
  /// the panel's own (LevelWinTween pops the `stars` earned when it starts).
  void LevelWinDelay(int stars, float delay);
  /// After `delay` s: fail sound, the fail panel's backdrop fade and slide-in.
  void LevelFailDelay(float delay);

  /// The tutorial page's step button (the page sits in the HUD, its rules in the scene's
  /// TutorialHandler): shows the next step. Nothing when the scene has no tutorial.
  void TutorialNext();

 private:
  void endPause();
  void showFit();
  bp::Routine hideAfter(bp::GameObject* obj, float delay, bool show);
  bp::Routine winRoutine(int stars, float delay);
  bp::Routine failRoutine(float delay);
  bool paused_ = false;
};
