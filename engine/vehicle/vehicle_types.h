// Registration of the vehicle package's component types.
#pragma once

namespace bp {

class TypeRegistry;

/// Registers CarController, GearButton, CarCamera, CarCameraRig and ParkingBayProbe under those
/// names (the physics types are registered by registerPhysicsTypes).
void registerVehicleTypes(TypeRegistry& types);

}  // namespace bp
