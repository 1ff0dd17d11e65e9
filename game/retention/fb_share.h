// FBShare: the showroom's share-to-unlock object. A tap on its collider unlocks the car on show
// 2 s later, through the same path as the last watched video of that car (a video credit handed
// to CarSelectionUIHandler::BuyVehicle), and stores "isshareFB" so the garage hides its first
// watch-video button. No share takes place: the object is the offer's picture. The offer is
// made once: a used object hides, and a tap on it while its unlock waits or after it was used
// unlocks nothing more. Lives in the showroom scene beside CameraHandler and
// CarSelectionUIHandler. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/levels/collider_press.h"

class FBShare : public bp::Component, public ColliderPressHandler {
 public:
  /// Seconds from the tap to the unlock.
  float mf_delay = 2.0f;

  static void describe(bp::TypeBuilder<FBShare>& t);

  void onColliderPress() override;
  /// Unlocks the car on show (what the tap leads to).
  void UnlockCarOnShow();

 protected:
  void start() override;

 private:
  bool used() const;
  bool pending_ = false;
};
