// GarageKeys: keyboard and gamepad browsing of a garage scene. Right / D (or the stick pushed
// right) presses the button "NextCar", Left / A (or the stick left) "PrevCar", Return (or pad A)
// the visible one of "BuyCar" and "CarSelect", V (pad Y) the showroom's watch-video button of the
// car on show ("watchvideotounlock1" ... "watchvideotounlock9", whichever shows), Escape
// (Android back, pad B) "Back". The press goes
// to the button itself, as a finger's would, so the button's animation, click and row run and a
// hidden or covered button does nothing. Works in either garage set-up. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class GarageKeys : public bp::Component {
 public:
  static void describe(bp::TypeBuilder<GarageKeys>&) {}

 protected:
  void update() override;

 private:
  /// The stick's side at the last frame (-1, 0, 1), so one push is one step.
  int stickSide_ = 0;
};
