// UIHandler: the gameplay scene's HUD controller, as the level rules call it — the result panels
// and the warning message of a refused parking.
//
// The HUD's panels, the cash award and the animations come with the HUD; until then these calls
// record nothing and change nothing. Callers reach the HUD only through UIHandler::staticscript
// and check it for emptiness (a scene may have no HUD). The HUD, and tests' doubles, derive from
// this class and override the operations; the reference follows the live instance (set when it
// is enabled, cleared when that instance is disabled). Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/live_ref.h"
#include "engine/core/type_registry.h"

class UIHandler : public bp::Component {
 public:
  /// The live HUD, or empty.
  static inline bp::LiveRef<UIHandler> staticscript;

  UIHandler() { staticscript.bind(this); }

  /// Level completed: the HUD stops the car, shows the level-complete panel and credits the
  /// cash award. `starValue` (1..4: 4 for one star, 2 for two, 3 for three) is not used by it.
  virtual void LevelCompleteUI(int /*starValue*/) {}
  /// Final failure: hides the pre-fail panel and shows the level-fail panel.
  virtual void LevelFailUI() {}
  /// Pops the warning box with `message` over the driving view (the text of a running pop is
  /// replaced without restarting it).
  virtual void ParkBetterMessageIn(std::string /*message*/) {}

  static void describe(bp::TypeBuilder<UIHandler>& t) {
    t.op("LevelCompleteUI", &UIHandler::LevelCompleteUI)
        .op("LevelFailUI", &UIHandler::LevelFailUI)
        .op("ParkBetterMessageIn", &UIHandler::ParkBetterMessageIn);
  }
};
