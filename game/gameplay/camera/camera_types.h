// Registration of the orbit camera's component types for scene data.
#pragma once

namespace bp {
class TypeRegistry;
}

/// Registers CameraTouchMovementControl, TouchRegion, CarCameraFraming, LevelCamera,
/// CameraViewButton and KeepClearOfBay under those names. Call once per engine, next to the
/// other modules' registrations.
void registerCameraTypes(bp::TypeRegistry& types);
