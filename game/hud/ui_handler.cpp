/*
 * Switches the level's screen between play, pause and the result panels, and fills in the cash and
 * fit texts. A result first cancels the pause and its timed steps, then stops the car, swaps the
 * panels, sets the camera circling and starts a routine for the sound and the panel's animation.
 * Pausing takes effect at once, while resuming leaves two steps to timed routines: hiding the
 * pause panel and bringing back the controls. The warning box runs apart from all this, as two
 * scale tweens chained by a completion callback.
 */
#include "game/hud/ui_handler.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/cash.h"
#include "game/core/static_variables.h"
#include "game/gameplay/camera/camera_touch_movement_control.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/player_manager.h"
#include "game/gameplay/tutorial_handler.h"
#include "game/hud/level_fail_tween.h"
#include "game/hud/level_win_tween.h"
#include "game/hud/pause_ui_tween.h"
#include "game/sound/sound_manager.h"

namespace {

/// Every orbit rig of `scene` circles the car. The rigs are looked up in the scene rather than
/// through CameraTouchMovementControl::Instance, which names only the rig created last.
void circleCamera(bp::Scene& scene) {
  for (auto* rig : scene.findComponents<CameraTouchMovementControl>())
    rig->LevelFailRoateCam = true;
}

void stopPlayerCar() {
  if (PlayerManager::staticscript) PlayerManager::staticscript->StopCar();
}

}  // namespace

void UIHandler::describe(bp::TypeBuilder<UIHandler>& t) {
  // The operation name LevelCompleteUI leads to LevelCompleteUIByValue, not to the function of
  // that name taking Stars.
  t.field("mg_playArea", &UIHandler::mg_playArea, "driving controls and HUD shown during play")
      .field("mg_levelFailUI", &UIHandler::mg_levelFailUI, "level-fail panel")
      .field("mg_levelCompleteUI", &UIHandler::mg_levelCompleteUI, "level-complete panel")
      .field("mg_pauseUI", &UIHandler::mg_pauseUI, "pause panel")
      .field("mg_parkBetterUI", &UIHandler::mg_parkBetterUI,
             "warning box of a refused parking (scale 0 while hidden)")
      .field("mtext_warningText", &UIHandler::mtext_warningText,
             "message line inside the warning box")
      .field("mtext_cashEarned", &UIHandler::mtext_cashEarned,
             "cash this level earned, counted up on the level-complete panel")
      .field("ratePopUp", &UIHandler::ratePopUp, "held for the scene; not used")
      .field("sharePopUp", &UIHandler::sharePopUp, "held for the scene; not used")
      .field("mtext_playerMoney", &UIHandler::mtext_playerMoney,
             "player's total cash on the level-complete panel")
      .field("mg_fit", &UIHandler::mg_fit,
             "fit box on the level-complete panel (hidden without an accepted parking)")
      .field("mtext_fitScore", &UIHandler::mtext_fitScore, "fit score, 0 to 100")
      .field("mtext_fitDetail", &UIHandler::mtext_fitDetail,
             "offset from the bay's middle and angle")
      .field("mtext_fitBest", &UIHandler::mtext_fitBest, "the level's best fit score")
      .op("LevelCompleteUI", &UIHandler::LevelCompleteUIByValue)
      .op("LevelFailUI", &UIHandler::LevelFailUI)
      .op("ParkBetterMessageIn", &UIHandler::ParkBetterMessageIn)
      .op("ParkBetterMessageOut", &UIHandler::ParkBetterMessageOut)
      .op("PauseUI", &UIHandler::PauseUI)
      .op("ResumeUI", &UIHandler::ResumeUI)
      .op("CashTextTween", &UIHandler::CashTextTween)
      .op("ShowCashText", &UIHandler::ShowCashText)
      .op("UpdateCashText", &UIHandler::UpdateCashText)
      .op("PauseFalseDelay", &UIHandler::PauseFalseDelay)
      .op("ControlTrueDelay", &UIHandler::ControlTrueDelay)
      .op("LevelFailDelay", &UIHandler::LevelFailDelay)
      .op("TutorialNext", &UIHandler::TutorialNext);
}

// ---- Results ------------------------------------------------------------------------------------

void UIHandler::endPause() {
  // A result replaces the pause panel, and a resume still under way must not bring the
  // driving controls back over the result panel.
  stopAllRoutines();
  // The flag and the panel are all that is undone here; GameManager's isTimeStart keeps the value
  // PauseUI or ResumeUI last gave it.
  paused_ = false;
  bp::setActive(mg_pauseUI, false);
}

void UIHandler::LevelCompleteUI(Stars earned) {
  // Has to come first: it stops the routines of this component, and after LevelWinDelay it would
  // cancel the win routine as well.
  endPause();
  stopPlayerCar();
  bp::setActive(mg_playArea, false);
  bp::setActive(mg_levelCompleteUI, true);
  circleCamera(scene());
  // The panel's badges follow the stars earned; its start (next frame) pops them.
  const int stars = starCount(earned);
  if (LevelWinTween::staticscript) LevelWinTween::staticscript->badgeStars = stars;

  // The award is looked up by the selected level, and the stars are not passed in. This function
  // displays the sum without crediting it, so the total beside it includes the award only if that
  // has already been saved.
  _cashValue = CashAward(StaticVariables::of(*this).sv_ilevelSelected);
  CashTextTween(_cashValue);
  // Shows the full award and the saved total until the count-up's first step writes over the
  // award.
  ShowCashText(_cashValue);
  showFit();
  LevelWinDelay(stars, 0.0f);
}

void UIHandler::showFit() {
  const GameManager* gm = GameManager::staticscript.get();
  // No GameManager and no accepted parking both end as an empty optional, and the next line then
  // hides the box instead of leaving old figures up.
  const auto fit = gm ? gm->attemptFit() : std::nullopt;
  bp::setActive(mg_fit, fit.has_value());
  if (!fit) return;
  if (mtext_fitScore) mtext_fitScore->text = fmt::format("FIT {}/100", fit->score);
  // Whole units are enough for the player; halves round away from zero, so 12.5 cm and 3.4° read
  // "13 cm off, 3° angle".
  if (mtext_fitDetail)
    mtext_fitDetail->text =
        fmt::format("{} cm off, {}° angle", std::lround(fit->offsetCm), std::lround(fit->angleDeg));
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (mtext_fitBest && prefs) {
    const std::string key = StaticVariables::LevelFitKey(
        StaticVariables::of(*this).sv_ilevelSelected, LevelManager::liveTheme());
    // The larger of the two is shown, so the text is right whether or not this attempt has been
    // saved yet: a stored 80 with a fit of 92 gives "BEST 92". Nothing is written to the store
    // here.
    mtext_fitBest->text = fmt::format("BEST {}", std::max(fit->score, prefs->getInt(key)));
  }
}

void UIHandler::LevelFailUI() {
  endPause();
  // This panel belongs to GameManager and endPause does not cover it, so it is put away
  // separately.
  if (GameManager::staticscript) bp::setActive(GameManager::staticscript->mg_preLevelFailUI, false);
  // The driving controls go with the fail panel too: the car cannot be driven behind it.
  stopPlayerCar();
  bp::setActive(mg_playArea, false);
  bp::setActive(mg_levelFailUI, true);
  circleCamera(scene());
  LevelFailDelay(0.0f);
}

// ---- Warning box
// ----------------------------------------------------------------------------------

void UIHandler::ParkBetterMessageIn(std::string message) {
  // The text is set before the checks below, so a message that arrives while the box is in motion
  // still replaces the words.
  if (mtext_warningText) mtext_warningText->text = message;
  if (!mg_parkBetterUI) {
    bp::log::warn("UIHandler on \"{}\": mg_parkBetterUI is not set; message \"{}\" not shown",
                  gameObject().path(), message);
    return;
  }
  // A box already being tweened keeps its timing: the new message gets what is left of the current
  // showing, and a second pop does not compete with the first over the scale.
  if (bp::tween::isTweening(*mg_parkBetterUI)) return;
  bp::tween::scaleTo(*mg_parkBetterUI, {1, 1, 1},
                     {.duration = kMessagePopDuration,
                      .ease = bp::Ease::Linear,
                      .onCompleteFn = guard([this] { ParkBetterMessageOut(); })});
}

void UIHandler::ParkBetterMessageOut() {
  if (!mg_parkBetterUI) return;
  // The hold is simply the delay of this shrinking tween, so no separate timer has to be cancelled
  // or kept in step.
  bp::tween::scaleTo(
      *mg_parkBetterUI, {0, 0, 0},
      {.duration = kMessagePopDuration, .delay = kMessageHoldTime, .ease = bp::Ease::Linear});
}

// ---- Cash
// -----------------------------------------------------------------------------------------

void UIHandler::CashTextTween(int cash) {
  // Each step is rounded to a whole sum: for an award of 1000, a quarter of the way shows 250. The
  // tween counts in float, which holds whole numbers exactly up to 16,777,216.
  bp::tween::value(gameObject(), 0.0f, static_cast<float>(cash),
                   {.duration = kCountUpDuration, .delay = kCountUpDelay, .ease = bp::Ease::Linear},
                   [this](float v) { ShowCashText(static_cast<int>(std::lround(v))); });
}

void UIHandler::ShowCashText(int cash) {
  if (mtext_cashEarned) mtext_cashEarned->text = std::to_string(cash);
  // The total is read again on each step of the count-up, so cash saved meanwhile appears with the
  // next step; once the count ends, a new call is needed to show a change.
  UpdateCashText();
}

void UIHandler::UpdateCashText() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (mtext_playerMoney && prefs)
    mtext_playerMoney->text = std::to_string(prefs->getInt(StaticVariables::sv_iprefMoneyEarned));
}

// ---- Pause
// ----------------------------------------------------------------------------------------

void UIHandler::PauseUI() {
  paused_ = true;
  GameManager* gm = GameManager::staticscript.get();
  if (gm) gm->isTimeStart = false;
  bp::setActive(mg_playArea, false);
  bp::setActive(mg_pauseUI, true);
  if (PauseUITween::staticscript) {
    PauseUITween::staticscript->Fade(0.0f, kBackdropAlpha);
    PauseUITween::staticscript->SlideInPanelIn(kSlideInDelay);
  }
  // ResumeUI does not switch the help image back on, so after a pause it stays off until other
  // code enables it.
  if (gm && gm->helpImage) gm->helpImage->setEnabled(false);
}

void UIHandler::ResumeUI() {
  paused_ = false;
  GameManager* gm = GameManager::staticscript.get();
  if (gm) {
    // This flag and paused_ change back at once, ahead of the controls, which return after
    // kControlsBackDelay.
    gm->isTimeStart = true;
    if (gm->fadeImage) gm->fadeImage->setEnabled(false);
  }
  if (PauseUITween::staticscript) {
    PauseUITween::staticscript->Fade(kBackdropAlpha, 0.0f);
    PauseUITween::staticscript->SlideInPanelOut(kSlideInDelay);
  }
  // Both delays count from this call and neither routine waits for the other. The backdrop needs
  // 0.12 + 0.35 = 0.47 s to fade out, so a shorter kPauseHideDelay would cut the fade off. As
  // routines of this component, both can be cancelled by endPause.
  PauseFalseDelay(kPauseHideDelay);
  ControlTrueDelay(kControlsBackDelay);
}

// ---- Timed steps
// ------------------------------------------------------------------------------------

bp::Routine UIHandler::hideAfter(bp::GameObject* obj, float delay, bool on) {
  // Despite the name, `on` decides whether the object is hidden or shown. The object is fixed when
  // the routine is created, so reassigning mg_pauseUI or mg_playArea during the wait has no effect
  // on it.
  co_await bp::WaitForSeconds{delay};
  bp::setActive(obj, on);
}

void UIHandler::PauseFalseDelay(float delay) {
  startRoutine(hideAfter(mg_pauseUI, delay, false));
}

void UIHandler::ControlTrueDelay(float delay) {
  startRoutine(hideAfter(mg_playArea, delay, true));
}

void UIHandler::LevelWinDelay(int stars, float delay) {
  startRoutine(winRoutine(stars, delay));
}

void UIHandler::LevelFailDelay(float delay) {
  startRoutine(failRoutine(delay));
}

bp::Routine UIHandler::winRoutine(int stars, float delay) {
  // With the 0 that LevelCompleteUI passes, the wait is skipped and the routine runs through
  // without suspending.
  if (delay > 0.0f) co_await bp::WaitForSeconds{delay};
  if (SoundManager::staticscript) {
    SoundManager::staticscript->StopIngameSound();
    SoundManager::staticscript->LevelWin();
  }
  if (LevelWinTween* win = LevelWinTween::staticscript.get()) {
    // Repeats the write in LevelCompleteUI with the routine's own count; it matters only while the
    // panel's start has not yet read the field.
    win->badgeStars = stars;
    win->Fade(0.0f, kBackdropAlpha);
    win->SlideInPanel(kSlideInDelay);
  }
}

bp::Routine UIHandler::failRoutine(float delay) {
  if (delay > 0.0f) co_await bp::WaitForSeconds{delay};
  if (SoundManager* sound = SoundManager::staticscript.get()) {
    // A crash before any save point has just played the fail sting: do not restart it.
    const bool playing = sound->audio_levelFail && sound->audio_levelFail->isPlaying();
    // A missing fail source counts as not playing, so LevelFail is still called then.
    if (!playing) sound->LevelFail();
  }
  if (LevelFailTween* fail = LevelFailTween::staticscript.get()) {
    fail->Fade(0.0f, kBackdropAlpha);
    fail->SlideInPanel(kSlideInDelay);
  }
}

void UIHandler::TutorialNext() {
  // The tutorial is looked up on each call, and in a level without one the button does nothing.
  if (auto* tutorial = scene().findComponent<TutorialHandler>()) tutorial->TutorialStart();
}
