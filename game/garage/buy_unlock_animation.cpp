/*
 * Runs an endless shrink-and-grow tween on a button while it is enabled, started after a
 * one-second delay and undone on disable.
 */
#include "game/garage/buy_unlock_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

void BuyUnlockAnimation::describe(bp::TypeBuilder<BuyUnlockAnimation>& t) {
  t.op("StartPulse", &BuyUnlockAnimation::StartPulse)
      .op("StopTweenBtn", &BuyUnlockAnimation::StopTweenBtn);
}

void BuyUnlockAnimation::onEnable() {
  // Also when the button shows again later (a garage hides it for owned cars).
  invoke(&BuyUnlockAnimation::StartPulse, 1.0f);
}

void BuyUnlockAnimation::StartPulse() {
  // Taken before the tween starts: 0.9 of it is the small end, and StopTweenBtn restores it.
  size_ = transform().localScale();
  pulse_ = bp::tween::scaleTo(
      gameObject(), size_ * 0.9f,
      {.duration = 0.5f, .ease = bp::Ease::Linear, .loop = bp::LoopType::PingPong, .loops = -1});
}

void BuyUnlockAnimation::onDisable() {
  StopTweenBtn();
}

void BuyUnlockAnimation::StopTweenBtn() {
  // Before the first pulse size_ is still its default of 1, not this object's size.
  if (!pulse_.running()) return;
  pulse_.stop();
  transform().setLocalScale(size_);
}
