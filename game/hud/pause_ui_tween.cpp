#include "game/hud/pause_ui_tween.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/core/static_variables.h"
#include "game/hud/panel_fade.h"

namespace {
/// Seconds from a slide request to its (empty) button step.
constexpr float kButtonStepDelay = 0.85f;
}  // namespace

void PauseUITween::describe(bp::TypeBuilder<PauseUITween>& t) {
  t.field("mg_resume", &PauseUITween::mg_resume)
      .field("mg_retry", &PauseUITween::mg_retry)
      .field("mg_sound", &PauseUITween::mg_sound)
      .field("script_Panel", &PauseUITween::script_Panel)
      .field("script_more", &PauseUITween::script_more)
      .field("script_home", &PauseUITween::script_home)
      .field("mv_Panel", &PauseUITween::mv_Panel)
      .field("mv_more", &PauseUITween::mv_more)
      .field("mv_home", &PauseUITween::mv_home)
      .field("mv_PanelOut", &PauseUITween::mv_PanelOut)
      .field("mv_moreOut", &PauseUITween::mv_moreOut)
      .field("mv_homeOut", &PauseUITween::mv_homeOut)
      .op("FadeValue", &PauseUITween::FadeValue)
      .op("SlideInPanelIn", &PauseUITween::SlideInPanelIn)
      .op("SlideInPanelOut", &PauseUITween::SlideInPanelOut)
      .op("StateChange", &PauseUITween::StateChange)
      .op("StateChangeOut", &PauseUITween::StateChangeOut)
      .op("PauseUIOut", &PauseUITween::PauseUIOut)
      .op("PopBtnIn", &PauseUITween::PopBtnIn)
      .op("PopBtnOut", &PauseUITween::PopBtnOut);
}

void PauseUITween::start() {
  mImg_alpha = gameObject().getComponent<bp::Image>();
}

void PauseUITween::Fade(float from, float to) {
  startPanelFade(gameObject(), from, to);
}

void PauseUITween::FadeValue(float value) {
  if (!mImg_alpha) mImg_alpha = gameObject().getComponent<bp::Image>();
  setImageAlpha(mImg_alpha, value);
}

void PauseUITween::SlideInPanelIn(float /*delay*/) {
  invoke(&PauseUITween::PopBtnIn, kButtonStepDelay);
}

void PauseUITween::SlideInPanelOut(float /*delay*/) {
  invoke(&PauseUITween::PopBtnOut, kButtonStepDelay);
}

void PauseUITween::StateChange() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::Pause;
}

void PauseUITween::StateChangeOut() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::Gameplay;
}
