// LevelSelectionKeys: the keyboard and gamepad of the level screens.
//
// On the carousel Left/Right (A/D, the left stick or the d-pad) move one level, Return (or the
// gamepad's A) plays the centred level through the router row `playRow`, and Escape (Android
// back, the gamepad's B) takes the router row `backRow`. On the three-level chooser the keys 1 to
// 3 pick a level (`chooser`). The stick moves one level each time it is pushed past half way.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class UIInputHandler;
class HarbourLevelChooser;

class LevelSelectionKeys : public bp::Component {
 public:
  /// The scene's router.
  UIInputHandler* router = nullptr;
  /// Router row of the play key ("" = none).
  std::string playRow = "LevelSelect";
  /// Router row of the back key ("" = none).
  std::string backRow = "LevelBack";
  /// The three-level chooser that the number keys drive (optional).
  HarbourLevelChooser* chooser = nullptr;

  /// Stick travel that counts as a push (of 1).
  static constexpr float kStickPush = 0.5f;

  static void describe(bp::TypeBuilder<LevelSelectionKeys>& t);

 protected:
  void update() override;

 private:
  int stickSide_ = 0;
};
