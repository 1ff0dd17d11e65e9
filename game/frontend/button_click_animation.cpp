/*
 * Answers a press on a button with overlapping tweens and a sound. onPointerDown asks CanAnimate
 * first, then stops what the last press left running and starts a grow and a settle tween on the
 * button and, if there is one, on the overlay. The alpha tweens feed Fade but belong to the
 * button's own object, so stopping the button's tweens in onDisable ends them too.
 */
#include "game/frontend/button_click_animation.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/core/static_variables.h"
#include "game/sound/sound_manager.h"

void ButtonClickAnimation::describe(bp::TypeBuilder<ButtonClickAnimation>& t) {
  t.field("mImg_overlay", &ButtonClickAnimation::mImg_overlay,
          "highlight faded in and out over the button when pressed; optional")
      .op("Fade", &ButtonClickAnimation::Fade)
      .op("FadeIcon", &ButtonClickAnimation::FadeIcon);
}

void ButtonClickAnimation::start() {
  _img = gameObject().getComponent<bp::Image>();
}

// Looks the image up afresh while _img is null, so it also works before start() has run. An object
// without a Selectable passes the interactable test; one without an Image does not animate.
bool ButtonClickAnimation::CanAnimate() const {
  const bp::Image* img = _img ? _img : gameObject().getComponent<bp::Image>();
  if (!img || !img->raycastTarget) return false;
  const bp::Selectable* button = gameObject().getComponent<bp::Selectable>();
  if (button && !button->isInteractable()) return false;
  return StaticVariables::of(*this).enum_MenuState != e_MenuState::None;
}

void ButtonClickAnimation::onPointerDown(const bp::PointerEvent&) {
  if (!CanAnimate()) return;
  bp::GameObject& self = gameObject();
  bp::tween::stopAll(self);
  if (mImg_overlay) {
    bp::GameObject& overlay = mImg_overlay->gameObject();
    bp::tween::stopAll(overlay);
    const auto* from = self.getComponent<bp::RectTransform>();
    if (auto* to = overlay.getComponent<bp::RectTransform>(); from && to) {
      to->pivot = from->pivot;
      to->anchoredPosition = from->anchoredPosition;
    }
    // Growing takes 0.5 s but the way back starts at 0.25 s, so the two scale tweens overlap for
    // 0.25 s.
    bp::tween::scaleTo(overlay, {kPressScale, kPressScale, 1.0f},
                       {.duration = kGrowTime, .ease = bp::Ease::OutExpo, .axes = bp::Axes::XY});
    bp::tween::scaleTo(overlay, {1.0f, 1.0f, 1.0f},
                       {.duration = kGrowTime,
                        .delay = kSettleDelay,
                        .ease = bp::Ease::OutBack,
                        .axes = bp::Axes::XY});
    bp::tween::value(self, 0.0f, kOverlayAlpha,
                     {.duration = kGrowTime, .ease = bp::Ease::InOutSine},
                     guard([this](float alpha) { Fade(alpha); }));
    // Starts while the fade-in is still running and ends 1 s after the press (0.25 s delay plus
    // 0.75 s).
    bp::tween::value(
        self, kOverlayAlpha, 0.0f,
        {.duration = kOverlayOutTime, .delay = kSettleDelay, .ease = bp::Ease::InOutSine},
        guard([this](float alpha) { Fade(alpha); }));
  }
  bp::tween::scaleTo(self, {kPressScale, kPressScale, 1.0f},
                     {.duration = kGrowTime, .ease = bp::Ease::OutBounce, .axes = bp::Axes::XY});
  bp::tween::scaleTo(self, {1.0f, 1.0f, 1.0f},
                     {.duration = kGrowTime,
                      .delay = kSettleDelay,
                      .ease = bp::Ease::OutElastic,
                      .axes = bp::Axes::XY});
  if (SoundManager::staticscript) SoundManager::staticscript->ButtonSound();
}

void ButtonClickAnimation::Fade(float _alpha) {
  if (mImg_overlay) mImg_overlay->color.a = _alpha;
}

void ButtonClickAnimation::FadeIcon(float _alpha) {
  if (_img) _img->color.a = _alpha;
}

void ButtonClickAnimation::onDisable() {
  // Tweens go first: one still running could write its own scale over the reset below.
  bp::tween::stopAll(gameObject());
  transform().setLocalScale({1.0f, 1.0f, 1.0f});
}
