/*
 * Animates a bar's fill under a name, so that each name has one running animation, and logs bar
 * names that match nothing.
 */
#include "game/garage/stat_bar_tween.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

void TweenStatBarFill(bp::Component& owner, const std::string& name,
                      std::function<void(float)> fill, float value) {
  // Stopped first, otherwise two tweens would write different fills to the same bar.
  bp::tween::stopByName(owner.scene(), name);
  bp::tween::value(owner.gameObject(), 0.0f, value,
                   {.duration = 0.5f, .delay = 0.12f, .ease = bp::Ease::Linear, .name = name},
                   owner.guard(std::move(fill)));
}

void LogUnknownStatBar(std::string_view ownerType, std::string_view bar) {
  bp::log::warn("{}: no stat bar \"{}\" (SpeedBar, BrakeBar, HandleBar, AccelBar)", ownerType, bar);
}
