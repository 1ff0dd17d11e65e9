/*
 * Runs the fail panel's entry as two strands that do not wait for each other: a backdrop fade, and
 * a coroutine that starts the slides, waits, and pops the banner. Each slide is a tween left to
 * run by itself, so the order seen on screen comes from the delays alone. Control passes on at one
 * point, the end of the banner's pop, which sets the menu state to LevelFail. A sliding element or
 * banner that is null is skipped.
 */
#include "game/hud/level_fail_tween.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/hud/panel_fade.h"

void LevelFailTween::describe(bp::TypeBuilder<LevelFailTween>& t) {
  t.field("mg_fail", &LevelFailTween::mg_fail,
          "\"level failed\" banner, popped after the slides (starts at scale 0)")
      .field("script_Panel", &LevelFailTween::script_Panel, "panel body slid in to mv_Panel")
      .field("script_more", &LevelFailTween::script_more, "more-games button slid in to mv_more")
      .field("script_home", &LevelFailTween::script_home, "home button slid in to mv_home")
      .field("script_retry", &LevelFailTween::script_retry, "retry button slid in to mv_retry")
      .field("mv_Panel", &LevelFailTween::mv_Panel, bp::unit::px,
             "anchored position the panel body slides to")
      .field("mv_more", &LevelFailTween::mv_more, bp::unit::px,
             "anchored position the more-games button slides to")
      .field("mv_home", &LevelFailTween::mv_home, bp::unit::px,
             "anchored position the home button slides to")
      .field("mv_retry", &LevelFailTween::mv_retry, bp::unit::px,
             "anchored position the retry button slides to")
      .op("FadeValue", &LevelFailTween::FadeValue)
      .op("SlideInPanel", &LevelFailTween::SlideInPanel)
      .op("PopFbBtn", &LevelFailTween::PopFbBtn)
      .op("StateChange", &LevelFailTween::StateChange)
      .op("CloseButtonClicked", &LevelFailTween::CloseButtonClicked)
      .op("ContinueButtonClicked", &LevelFailTween::ContinueButtonClicked)
      .op("ShowLFAd", &LevelFailTween::ShowLFAd)
      .op("WatchVideoFree", &LevelFailTween::WatchVideoFree);
}

void LevelFailTween::start() {
  mImg_alpha = gameObject().getComponent<bp::Image>();
}

void LevelFailTween::Fade(float from, float to) {
  startPanelFade(gameObject(), from, to, guard([this](float alpha) { FadeValue(alpha); }));
}

void LevelFailTween::FadeValue(float value) {
  // Looked up here too, so a call that arrives before start still finds the Image.
  if (!mImg_alpha) mImg_alpha = gameObject().getComponent<bp::Image>();
  setImageAlpha(mImg_alpha, value);
}

void LevelFailTween::slide(bp::RectTransform* element, const bp::Vec2& to, float delay) {
  if (!element) return;
  // The starting point is read when the slide is requested, not when its delay runs out, so the
  // element must already stand at its off-screen place.
  const bp::Vec2 from = element->anchoredPosition;
  bp::tween::value(element->gameObject(), bp::Vec3(from, 0.0f), bp::Vec3(to, 0.0f),
                   {.duration = kSlideTime, .delay = delay}, [element](const bp::Vec3& p) {
                     element->anchoredPosition = {p.x, p.y};
                   });
}

void LevelFailTween::SlideInPanel(float delay) {
  startRoutine(slideRoutine(delay));
}

bp::Routine LevelFailTween::slideRoutine(float delay) {
  // With `delay` = d, the panel body moves from 0.15 to 1.15 s, and the last button from d + 0.45
  // to d + 1.45 s. The banner starts growing at d + 0.85 + 0.15 = d + 1.0 s, while the buttons are
  // still sliding, and LevelFail is set at about d + 2.0 s.
  slide(script_Panel, mv_Panel, 0.15f);
  co_await bp::WaitForSeconds{delay};
  slide(script_home, mv_home, 0.15f);
  slide(script_more, mv_more, 0.3f);
  slide(script_retry, mv_retry, 0.45f);
  co_await bp::WaitForSeconds{0.85f};
  PopFbBtn();
}

void LevelFailTween::PopFbBtn() {
  // The state change hangs on this tween's completion, so without a banner the menu state is left
  // as it was.
  if (!mg_fail) return;
  bp::tween::scaleTo(*mg_fail, {1, 1, 1},
                     {.duration = 1.0f,
                      .delay = 0.15f,
                      .ease = bp::Ease::OutElastic,
                      .onCompleteFn = guard([this] { StateChange(); })});
}

void LevelFailTween::StateChange() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::LevelFail;
}

void LevelFailTween::CloseButtonClicked() {
  if (GameManager::staticscript) GameManager::staticscript->LevelFail();
}
