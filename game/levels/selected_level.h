// SelectedLevel: the pressable level object of the level-selection carousel.
//
// Its level number is the second underscore-separated part of the object's name ("Level_7").
// At start it validates itself (ValidationOfUnlock): a pop-in from zero width and height (0.5 s
// after 0.2 s, ease-out-back), then, when the level's character of "LevelSelectionStringArray"
// is '1' (opened by videos, or level 1), its video panel is hidden, its box collider enabled and
// "sv_iprefLevels" raised to the level; otherwise the collider is disabled and a press cannot
// reach it. A press (through ColliderPressRelay) opens the level when it is unlocked, through
// the screen controller's ThemeLoad.
//
// Levels opened by normal play keep '0' and are played through the carousel's play button.
// UnLockThisLevel (from the video unlock) raises "sv_iprefLevels" and validates again. Main
// thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/levels/collider_press.h"

class SelectedLevel : public bp::Component, public ColliderPressHandler {
 public:
  /// The level number, taken from the object's name at start.
  int CurrentLevel = 0;
  /// Set when the object is pressed.
  bool isClicked = false;
  /// Last value read from "LevelSelectionStringArray".
  std::string Temporary;
  /// The level's watch-videos panel, hidden once the level is open by videos.
  bp::GameObject* VideoButton = nullptr;

  /// \name Pop-in (seconds)
  ///@{
  static constexpr float kPopTime = 0.5f;
  static constexpr float kPopDelay = 0.2f;
  ///@}

  static void describe(bp::TypeBuilder<SelectedLevel>& t);

  /// Reads the level number and the unlock marks and sets the collider and the video panel.
  void ValidationOfUnlock();
  /// Raises "sv_iprefLevels" to this level when it is lower, then ValidationOfUnlock.
  void UnLockThisLevel();
  int CurrentLevelIs() const { return CurrentLevel; }
  /// A press on the object: opens the level if it is unlocked.
  void Press();

  void onColliderPress() override { Press(); }

 protected:
  void start() override;

 private:
  bp::Vec3 popScale_{1.0f};
  bool popScaleKnown_ = false;
};
