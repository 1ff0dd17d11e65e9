/*
 * Hands the engine's type registry one entry per garage component, pairing a C++ class with the
 * string that scene data uses for it; nothing is created here.
 */
#include "game/garage/garage_types.h"

#include "game/garage/buy_confirmation.h"
#include "game/garage/buy_unlock_animation.h"
#include "game/garage/camera_handler.h"
#include "game/garage/car_display_handler.h"
#include "game/garage/car_selection_handler.h"
#include "game/garage/car_selection_ui_handler.h"
#include "game/garage/garage_camera.h"
#include "game/garage/garage_keys.h"
#include "game/garage/menu_car_offer.h"
#include "game/garage/vehicle_video_manager.h"

void registerGarageTypes(bp::TypeRegistry& types) {
  types.add<CarSelectionHandler>("CarSelectionHandler");
  types.add<CarSelectionUIHandler>("CarSelectionUIHandler");
  types.add<CameraHandler>("CameraHandler");
  types.add<CarDisplayHandler>("CarDisplayHandler");
  types.add<BuyUnlockAnimation>("BuyUnlockAnimation");
  types.add<BuyConfirmation>("BuyConfirmation");
  types.add<VehicleVideoManager>("VehicleVideoManager");
  // The only entry whose string differs from its class name. Scene data uses this string, so
  // changing it would leave those entries without a type.
  types.add<MenuCarOffer>("displayCars");
  types.add<GarageCamera>("GarageCamera");
  types.add<GarageKeys>("GarageKeys");
}
