/*
 * Fades the pause panel's backdrop and answers the HUD's slide requests by scheduling button steps
 * that are empty. The caller picks the direction of a fade through its two end values; nothing
 * here remembers whether the panel is coming or going. The two menu-state setters stand apart,
 * since neither the fade nor the slide path leads to them.
 */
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
  t.field("mg_resume", &PauseUITween::mg_resume, "held for the scene; not used")
      .field("mg_retry", &PauseUITween::mg_retry, "held for the scene; not used")
      .field("mg_sound", &PauseUITween::mg_sound, "held for the scene; not used")
      .field("script_Panel", &PauseUITween::script_Panel, "held for the scene; not used")
      .field("script_more", &PauseUITween::script_more, "held for the scene; not used")
      .field("script_home", &PauseUITween::script_home, "held for the scene; not used")
      .field("mv_Panel", &PauseUITween::mv_Panel, bp::unit::px, "held for the scene; not used")
      .field("mv_more", &PauseUITween::mv_more, bp::unit::px, "held for the scene; not used")
      .field("mv_home", &PauseUITween::mv_home, bp::unit::px, "held for the scene; not used")
      .field("mv_PanelOut", &PauseUITween::mv_PanelOut, bp::unit::px,
             "held for the scene; not used")
      .field("mv_moreOut", &PauseUITween::mv_moreOut, bp::unit::px, "held for the scene; not used")
      .field("mv_homeOut", &PauseUITween::mv_homeOut, bp::unit::px, "held for the scene; not used")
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
  // The fade begins at `from` whatever the Image shows at that moment, so the caller passes the
  // alpha the backdrop is at. From 0 to 0.75, half of the way (0.375) is reached 0.12 + 0.175 =
  // 0.295 s after the call.
  startPanelFade(gameObject(), from, to, guard([this](float alpha) { FadeValue(alpha); }));
}

void PauseUITween::FadeValue(float value) {
  // Covers a call that comes before start has fetched the Image.
  if (!mImg_alpha) mImg_alpha = gameObject().getComponent<bp::Image>();
  setImageAlpha(mImg_alpha, value);
}

void PauseUITween::SlideInPanelIn(float /*delay*/) {
  invoke(&PauseUITween::PopBtnIn, kButtonStepDelay);
}

void PauseUITween::SlideInPanelOut(float /*delay*/) {
  // UIHandler hides the panel on a timer of its own after a resume, so work placed in PopBtnOut
  // must not count on the panel still being active.
  invoke(&PauseUITween::PopBtnOut, kButtonStepDelay);
}

void PauseUITween::StateChange() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::Pause;
}

void PauseUITween::StateChangeOut() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::Gameplay;
}
