// LevelComplete: a level-end zone (a trigger). When the player's car drives in, the in-game
// music stops and the win sound plays at once, the completion effects start (the first one
// 0.7 s later) and, 3 s after the entry, the level controller completes the level. It does not
// look at the state or the parkings: the controller completes only while in Gameplay, so a
// second entry, or a parking that completed first, changes nothing more.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class GameManager;

class LevelComplete : public bp::Component, public bp::TriggerListener {
 public:
  /// The level controller (the object named "GameManager"), found at start-up.
  GameManager* gm = nullptr;

  /// Seconds from the entry to the completion, and to the start of the effects.
  static constexpr float kCompleteDelay = 3.0f;
  static constexpr float kEffectsWait = 0.2f;

  static void describe(bp::TypeBuilder<LevelComplete>& t) {
    t.op("LevelCompleteM", &LevelComplete::LevelCompleteM);
  }

  /// Completes the level through the controller's static reference.
  void LevelCompleteM();

  void onTriggerEnter(bp::Collider& other) override;

 protected:
  void start() override;
};
