// KeepClearOfBay: keeps a HUD message ("CHECKPOINT SAVED", the warning box, the start banner) off
// the bay the player is heading for. Every frame it projects the active bay's painted box through
// the level camera and, when the message at its own place would cover part of it, moves the
// message to its other place (altPosition), whichever of the two covers less of the bay.
//
// Put it on the message's object (a RectTransform); it uses the live LevelCamera for the bay and
// the camera. Without one, or with no active bay, the message stays at its own place. Main
// thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class KeepClearOfBay : public bp::Component {
 public:
  /// The message's other place (anchored position, canvas units).
  bp::Vec2 altPosition{0.0f, 0.0f};

  static void describe(bp::TypeBuilder<KeepClearOfBay>& t);

  /// True while the message stands at its other place.
  bool moved() const { return moved_; }

 protected:
  void awake() override;
  void onEnable() override { keepClear(); }
  void lateUpdate() override { keepClear(); }

 private:
  void keepClear();

  bp::Vec2 home_{0.0f};
  bool moved_ = false;
};
