/*
 * Keeps the timing of the backdrop fade in one place, so each panel chooses just the end values
 * and the receiver of the alpha.
 */
#include "game/hud/panel_fade.h"

#include "engine/tween/tween.h"
#include "engine/ui/image.h"

bp::TweenHandle startPanelFade(bp::GameObject& panel, float from, float to,
                               std::function<void(float)> onAlpha) {
  return bp::tween::value(
      panel, from, to,
      {.duration = kPanelFadeTime, .delay = kPanelFadeDelay, .ease = bp::Ease::Linear},
      std::move(onAlpha));
}

void setImageAlpha(bp::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}
