/*
 * Fills the type registry with the level's camera components so that scene data can refer to them
 * by name. Each string is the key scene data uses, so a class can be renamed freely but its string
 * has to stay.
 */
#include "game/gameplay/camera/camera_types.h"

#include "engine/core/type_registry.h"
#include "game/gameplay/camera/camera_touch_movement_control.h"
#include "game/gameplay/camera/camera_view_button.h"
#include "game/gameplay/camera/car_camera_framing.h"
#include "game/gameplay/camera/keep_clear_of_bay.h"
#include "game/gameplay/camera/level_camera.h"
#include "game/gameplay/camera/touch_region.h"

void registerCameraTypes(bp::TypeRegistry& types) {
  types.add<CameraTouchMovementControl>("CameraTouchMovementControl");
  types.add<TouchRegion>("TouchRegion");
  types.add<LevelCamera>("LevelCamera");
  types.add<CameraViewButton>("CameraViewButton");
  types.add<KeepClearOfBay>("KeepClearOfBay");
  types.add<CarCameraFraming>("CarCameraFraming");
}
