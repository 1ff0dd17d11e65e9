// CarDisplayHandler: placed on a showroom car. When the showroom camera's pan arrives at the
// car it receives "GoForward" and has the camera refresh the price and stat bars of the car
// then on show (CameraHandler::ActivateChangeGroup). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class CarDisplayHandler : public bp::Component {
 public:
  static void describe(bp::TypeBuilder<CarDisplayHandler>& t);

  void GoForward() { ActivateButton(); }
  void ActivateButton();
  /// No effect.
  void GoBackward() {}
};
