// LevelListScroll: scrolls a level list to the player's progress once, at start: the object's
// local x becomes -350 × "sv_iprefLevels" (so 6 unlocked levels put it at -2100); y and z stay.
//
// Scene data names it "LsContentPosition" (its registered type; `baypark types` shows both names).
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class LevelListScroll : public bp::Component {
 public:
  /// Local x units per unlocked level.
  static constexpr int kStep = 350;

  static void describe(bp::TypeBuilder<LevelListScroll>&) {}

 protected:
  void start() override;
};
