/*
 * Ties each camera component class to the name the registry knows it by; a string changed here no
 * longer matches scene data that uses the old one.
 */
#include "game/gameplay/camera/camera_types.h"

#include "engine/core/type_registry.h"
#include "game/gameplay/camera/camera_touch_movement_control.h"
#include "game/gameplay/camera/car_camera_framing.h"
#include "game/gameplay/camera/top_view_camera.h"
#include "game/gameplay/camera/touch_region.h"

void registerCameraTypes(bp::TypeRegistry& types) {
  types.add<CameraTouchMovementControl>("CameraTouchMovementControl");
  types.add<TouchRegion>("TouchRegion");
  types.add<TopViewCamera>("TopViewCamera");
  types.add<CarCameraFraming>("CarCameraFraming");
}
