// PushCar: a push zone. At start-up the animators of animObjs are disabled; whenever the player's
// car enters the zone they are all enabled (their clips play from the start: an arm swings out
// and shoves the car), and AnimFalse disables them again; a clip calls it with an event key at
// its end. Prints "enable animaton" on each entry.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

class PushCar : public bp::Component, public bp::TriggerListener {
 public:
  std::vector<bp::GameObject*> animObjs;

  static void describe(bp::TypeBuilder<PushCar>& t) {
    t.field("animObjs", &PushCar::animObjs,
            "objects whose animation shoves the car when it enters; their clip ends with AnimFalse")
        .op("AnimFalse", &PushCar::AnimFalse);
  }

  /// Disables every animator of animObjs (the pose stays where the clip left it).
  void AnimFalse();
  void onTriggerEnter(bp::Collider& other) override;

 protected:
  void start() override { AnimFalse(); }

 private:
  void enableAll(bool on);
};
