// HarbourLevelChooser: the three-level chooser of the second gameplay scene ("0_LevelSelection",
// which the garage's back button opens). Its buttons call LevelSelected(1..3).
//
// LevelSelected(n) for n = 1, 2 or 3 selects level n of "Game_Theme_2" (theme 2, so that
// "Retry" replays it there) and opens it through the loading screen; any other number opens
// the loading screen on the scene last requested. While "Game_Theme_2" is not in the build the
// levels are refused with a log line and the chooser stays. Main thread only.
//
// Scene data names it "DummyLevelSelection" (its registered type; `baypark types` shows both
// names).
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class HarbourLevelChooser : public bp::Component {
 public:
  static void describe(bp::TypeBuilder<HarbourLevelChooser>& t);

  /// Opens level `levelNumber` (1..3) of "Game_Theme_2"; see above for other numbers.
  void LevelSelected(int levelNumber);

 protected:
  void start() override;
};
