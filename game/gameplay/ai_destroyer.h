// AiDestroyer: a crash hazard of a level (a trigger). When the player's car enters it:
//   - no save point passed yet: the in-game music stops, the fail sound plays and the level
//     fails at once;
//   - otherwise the countdown stops, the pre-fail sting plays and, 1 s later, the level
//     controller opens the pre-fail offer (GameManager::PreLevelFail).
// Every entry triggers it again; the controller's own guards decide what counts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class AiDestroyer : public bp::Component, public bp::TriggerListener {
 public:
  /// Seconds from the crash to the pre-fail offer.
  static constexpr float kOfferDelay = 1.0f;

  static void describe(bp::TypeBuilder<AiDestroyer>& t) {
    t.op("CallPreGameFailPopUp", &AiDestroyer::CallPreGameFailPopUp);
  }

  /// Opens the level controller's pre-fail offer.
  void CallPreGameFailPopUp();

  void onTriggerEnter(bp::Collider& other) override;
};
