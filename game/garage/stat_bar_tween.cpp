/*
 * Stops a bar's earlier tween by name before starting the next, so two never drive one bar.
 */
#include "game/garage/stat_bar_tween.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

void TweenStatBar(bp::Component& owner, const std::string& owner_type, const std::string& funcName,
                  float value) {
  // Gives, for example, "displayCars.SpeedBar"; the prefix keeps another owner type's SpeedBar
  // running.
  const std::string name = owner_type + "." + funcName;
  bp::tween::stopByName(owner.scene(), name);
  bp::tween::value(owner.gameObject(), 0.0f, value,
                   {.duration = 0.5f,
                    .delay = 0.12f,
                    .ease = bp::Ease::Linear,
                    .name = name,
                    .onUpdate = {.op = funcName}});
}
