/*
 * Passes a message received by the car on to the live showroom camera, and does nothing when no
 * camera is bound.
 */
#include "game/garage/car_display_handler.h"

#include "game/garage/camera_handler.h"

void CarDisplayHandler::describe(bp::TypeBuilder<CarDisplayHandler>& t) {
  t.op("GoForward", &CarDisplayHandler::GoForward)
      .op("ActivateButton", &CarDisplayHandler::ActivateButton)
      .op("GoBackward", &CarDisplayHandler::GoBackward);
}

void CarDisplayHandler::ActivateButton() {
  if (CameraHandler::staticscript) CameraHandler::staticscript->ActivateChangeGroup();
}
