#include "game/garage/garage_types.h"

#include "game/garage/car_selection_handler.h"
#include "game/garage/garage_camera.h"
#include "game/garage/garage_keys.h"

void registerGarageTypes(bp::TypeRegistry& types) {
  types.add<CarSelectionHandler>("CarSelectionHandler");
  types.add<GarageCamera>("GarageCamera");
  types.add<GarageKeys>("GarageKeys");
}
