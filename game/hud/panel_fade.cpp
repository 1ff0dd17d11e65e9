/*
 * Starts a fade that reaches the panel by operation name, so a component there must register
 * "FadeValue" in describe; setImageAlpha does the work of that operation.
 */
#include "game/hud/panel_fade.h"

#include "engine/tween/tween.h"
#include "engine/ui/image.h"

bp::TweenHandle startPanelFade(bp::GameObject& panel, float from, float to) {
  return bp::tween::value(panel, from, to,
                          {.duration = kPanelFadeTime,
                           .delay = kPanelFadeDelay,
                           .ease = bp::Ease::Linear,
                           .onUpdate = {.op = "FadeValue"}});
}

void setImageAlpha(bp::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}
