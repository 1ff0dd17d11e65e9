/*
 * Polls the current car's speed and rewrites the text when the rounded value changes; start runs
 * one update so the text is set at once.
 */
#include "game/hud/speed_readout.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/game_manager.h"

void SpeedReadout::describe(bp::TypeBuilder<SpeedReadout>& t) {
  t.field("mtext_speed", &SpeedReadout::mtext_speed, "text the car's speed is written to, in km/h");
}

std::string SpeedReadout::format(float speedKmh) {
  return fmt::format("{} km/h", static_cast<int>(std::lround(std::abs(speedKmh))));
}

void SpeedReadout::start() {
  update();
}

void SpeedReadout::update() {
  if (!mtext_speed) return;
  float kmh = 0.0f;
  if (GameManager::staticscript && GameManager::staticscript->currentCarController)
    kmh = GameManager::staticscript->currentCarController->speedKmh;
  // Must round as format does, or the text could go stale: -7.5 gives 8 in both.
  const int whole = static_cast<int>(std::lround(std::abs(kmh)));
  // shown_ starts at -1, which no rounded absolute speed equals, so the first pass writes even 0.
  if (whole == shown_) return;
  shown_ = whole;
  mtext_speed->setText(format(kmh));
}
