// LevelHud: what level play needs from the level's HUD, and Stars, the result a completed level
// earns.
//
// The level rules (GameManager, PlayerManager) live below the HUD: they call the live LevelHud
// and never include game/hud. The HUD's controller (UIHandler) implements it and is the live
// one while it is enabled; a scene without a HUD has none, and the callers check for that.
// Tests put a double in its place. Main thread only.
#pragma once

#include <string>

#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

/// Stars a completed level earns (saved per level as their number, 0 to 3).
enum class Stars { None = 0, One = 1, Two = 2, Three = 3 };
BP_ENUM_NAMES(Stars, {"None", 0}, {"One", 1}, {"Two", 2}, {"Three", 3});

/// Number of stars, 0 to 3.
constexpr int starCount(Stars s) {
  return static_cast<int>(s);
}

/// The odd integer form of the HUD's by-name LevelCompleteUI operation: 4 for one star, 2 for
/// two, 3 for three (0 for none).
constexpr int hudStarValue(Stars s) {
  return s == Stars::One ? 4 : starCount(s);
}
/// The stars of a star value in that form (4 one, 2 two, 3 three; 1 also one; others none).
constexpr Stars starsFromHudValue(int value) {
  if (value == 4 || value == 1) return Stars::One;
  if (value == 2 || value == 3) return static_cast<Stars>(value);
  return Stars::None;
}

class LevelHud : public bp::LiveInterface<LevelHud> {
 public:
  /// Level completed with `stars`: the HUD stops the car and shows the level-complete panel
  /// with the award, which the level rules have saved just before. Called once per completion.
  virtual void LevelCompleteUI(Stars stars) = 0;
  /// Final failure: the HUD shows the level-fail panel over the stopped car.
  virtual void LevelFailUI() = 0;
  /// A refused parking: the HUD pops `message` in its warning box.
  virtual void ParkBetterMessageIn(std::string message) = 0;
};
