// MenuCarShowcase: the player's car on the menu's turntable. Of its cars (one object per car, in
// car order: the garage's car prefabs with their driving parts switched off) it shows the one the
// player last chose ("selectedCar", car 0 when absent or out of range) and hides the others. The
// turn itself is a TweenPlayer on the same object. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class MenuCarShowcase : public bp::Component {
 public:
  /// One object per car, car index order.
  std::vector<bp::GameObject*> mg_cars;

  static void describe(bp::TypeBuilder<MenuCarShowcase>& t);

  /// Shows car `index` (clamped to a car that exists) and hides the others.
  void ShowCar(int index);
  /// The car on show, or -1 when there is none.
  int shown() const { return shown_; }

 protected:
  void awake() override;

 private:
  int shown_ = -1;
};
