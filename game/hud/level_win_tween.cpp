/*
 * Plays the win panel's entry on three timelines that do not wait for each other: the backdrop
 * fade, the badges launched by start, and the two buttons launched by SlideInPanel. The badges and
 * buttons share one helper that scales an object up to full size. The share button's pop is the
 * one that reports back, and its end sets the menu state to LevelWin. The bonus video stands apart
 * from the animation: its callback works on the saved cash and never touches the panel.
 */
#include "game/hud/level_win_tween.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/core/cash.h"
#include "game/core/static_variables.h"
#include "game/hud/panel_fade.h"

namespace {

void pop(bp::GameObject* obj, float delay, bp::Ease ease, std::function<void()> onComplete = {}) {
  // A null object ends the call before there is a tween, so `onComplete` does not run for it
  // either.
  if (!obj) return;
  bp::tween::scaleTo(*obj, {1, 1, 1},
                     {.duration = 1.0f, .delay = delay, .ease = ease, .onCompleteFn = onComplete});
}

}  // namespace

void LevelWinTween::describe(bp::TypeBuilder<LevelWinTween>& t) {
  t.field("mg_bronze", &LevelWinTween::mg_bronze,
          "first star badge, popped for one star or more (starts at scale 0)")
      .field("mg_silver", &LevelWinTween::mg_silver,
             "second star badge, popped for two stars or more")
      .field("mg_gold", &LevelWinTween::mg_gold, "third star badge, popped for three stars")
      .field("mg_fbLike", &LevelWinTween::mg_fbLike, "like button, popped after the badges")
      .field("mg_fbShare", &LevelWinTween::mg_fbShare, "share button, popped after the like button")
      .field("script_Panel", &LevelWinTween::script_Panel, "held for the scene; not used")
      .field("script_next", &LevelWinTween::script_next, "held for the scene; not used")
      .field("script_home", &LevelWinTween::script_home, "held for the scene; not used")
      .field("script_retry", &LevelWinTween::script_retry, "held for the scene; not used")
      .field("mv_Panel", &LevelWinTween::mv_Panel, bp::unit::px, "held for the scene; not used")
      .field("mv_next", &LevelWinTween::mv_next, bp::unit::px, "held for the scene; not used")
      .field("mv_home", &LevelWinTween::mv_home, bp::unit::px, "held for the scene; not used")
      .field("mv_retry", &LevelWinTween::mv_retry, bp::unit::px, "held for the scene; not used")
      .field("badgeStars", &LevelWinTween::badgeStars,
             "stars shown (1..3); the HUD writes the stars the level earned")
      .op("FadeValue", &LevelWinTween::FadeValue)
      .op("SlideInPanel", &LevelWinTween::SlideInPanel)
      .op("PopFbBtn", &LevelWinTween::PopFbBtn)
      .op("StateChange", &LevelWinTween::StateChange)
      .op("GetCoins", &LevelWinTween::GetCoins);
}

void LevelWinTween::start() {
  mImg_alpha = gameObject().getComponent<bp::Image>();
  // The count is passed by value into the routine, so badgeStars must be right by the time start
  // runs; a later write does not change which badges pop.
  Badge(badgeStars, kStartBadgeDelay);
}

void LevelWinTween::Fade(float from, float to) {
  startPanelFade(gameObject(), from, to, guard([this](float alpha) { FadeValue(alpha); }));
}

void LevelWinTween::FadeValue(float value) {
  if (!mImg_alpha) mImg_alpha = gameObject().getComponent<bp::Image>();
  setImageAlpha(mImg_alpha, value);
}

void LevelWinTween::Badge(int badgeGive, float delay) {
  startRoutine(badgeRoutine(badgeGive, delay));
}

bp::Routine LevelWinTween::badgeRoutine(int badgeGive, float delay) {
  co_await bp::WaitForSeconds{delay};
  if (badgeGive < 1 || badgeGive > 3) co_return;
  // The order is the ranking: n stars pop the first n entries, and the rest stay at scale 0. With
  // 2 stars and the 0.5 s wait from start, bronze begins at 0.65 s and silver at 0.8 s, each
  // taking 1 s, so the pops overlap.
  bp::GameObject* badges[3] = {mg_bronze, mg_silver, mg_gold};
  for (int i = 0; i < badgeGive; ++i)
    pop(badges[i], 0.15f * static_cast<float>(i + 1), bp::Ease::OutElastic);
}

void LevelWinTween::SlideInPanel(float /*delay*/) {
  startRoutine(slideRoutine());
}

bp::Routine LevelWinTween::slideRoutine() {
  // The buttons begin growing 0.25 + 0.15 = 0.4 s after SlideInPanel and end at about 1.4 s, which
  // is when the menu state changes.
  co_await bp::WaitForSeconds{0.25f};
  PopFbBtn();
}

void LevelWinTween::PopFbBtn() {
  // Both pops have the same delay and length and so run together. The completion hangs on the
  // share button alone, which makes the state change happen once.
  pop(mg_fbLike, 0.15f, bp::Ease::OutQuint);
  pop(mg_fbShare, 0.15f, bp::Ease::OutQuint, guard([this] { StateChange(); }));
}

void LevelWinTween::StateChange() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::LevelWin;
}

void LevelWinTween::GetCoins() {
  if (!AdManager::instance) {
    bp::log::info("LevelWinTween: no advert scheduler, no bonus video");
    return;
  }
  if (!bonusCallback_) {
    // Made once and handed out again for every request. It credits the run's saved progress,
    // which outlives the scene, so a video that closes after the panel has gone still pays.
    bp::Prefs* prefs = engine().service<bp::Prefs>();
    // The lambda captures the store and not `this`, which is what lets it run after the component
    // is gone; code added here must not use members of the panel.
    bonusCallback_ = [prefs](bool rewarded) {
      if (!rewarded || !prefs) return;
      CreditCash(*prefs, kVideoBonus);
    };
  }
  AdManager::instance->ShowRewardVideoWithCallback(bonusCallback_);
}
