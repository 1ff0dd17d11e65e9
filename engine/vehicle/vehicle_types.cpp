/*
 * Binds the vehicle component classes to string names in the caller's registry. The names are
 * plain literals, so renaming a class in C++ does not change the name it is registered under.
 */
#include "engine/vehicle/vehicle_types.h"

#include "engine/core/type_registry.h"
#include "engine/vehicle/camera_pull_in.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/gear_selector.h"
#include "engine/vehicle/parking_bay_probe.h"

namespace bp {

void registerVehicleTypes(TypeRegistry& types) {
  types.add<CarController>("CarController");
  types.add<GearButton>("GearButton");
  types.add<CarCamera>("CarCamera");
  types.add<CarCameraRig>("CarCameraRig");
  types.add<CameraPullIn>("CameraPullIn");
  types.add<ParkingBayProbe>("ParkingBayProbe");
}

}  // namespace bp
