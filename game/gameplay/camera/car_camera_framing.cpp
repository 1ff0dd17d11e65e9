/*
 * Pushes one car's framing values into the live orbit rig, its camera object and the LevelCamera
 * on that object. It runs when the car is enabled and writes once, so later drags build on the
 * pitch set here.
 */
#include "game/gameplay/camera/car_camera_framing.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/vehicle/car_camera.h"
#include "game/gameplay/camera/camera_touch_movement_control.h"
#include "game/gameplay/camera/level_camera.h"

void CarCameraFraming::describe(bp::TypeBuilder<CarCameraFraming>& t) {
  t.field("distance", &CarCameraFraming::distance, bp::unit::m,
          "distance from the pivot to the camera for this car")
      .field("pivotHeight", &CarCameraFraming::pivotHeight, bp::unit::m,
             "height of the pivot above the car's origin")
      .field("pivotForward", &CarCameraFraming::pivotForward, bp::unit::m,
             "pivot ahead of the car's origin (negative: behind it, e.g. over a trailer)")
      .field("pitch", &CarCameraFraming::pitch, bp::unit::deg,
             "pitch the camera starts from, within the rig's limits")
      .op("Apply", &CarCameraFraming::Apply);
}

void CarCameraFraming::Apply() {
  CameraTouchMovementControl* rig = CameraTouchMovementControl::Instance.get();
  // A rig that belongs to another scene, or is switched off, is left untouched.
  if (!rig || &rig->scene() != &scene() || !rig->isActiveAndEnabled()) return;
  // The rig hangs below the chase anchor, which rides `distance` behind the car: the pivot's
  // place in the anchor's frame is that distance plus how far ahead of the car it should be.
  float behind = 0.0f;
  if (bp::GameObject* anchor = rig->gameObject().parent())
    if (auto* chase = anchor->getComponent<bp::CarCamera>()) behind = chase->distance;
  rig->targetPos_x = 0.0f;
  rig->targetPos_y = pivotHeight;
  // For an anchor 6 m behind the car and pivotForward -2, z is 4, which puts the pivot 2 m behind
  // the car's origin.
  rig->targetPos_z = behind + pivotForward;
  if (rig->cameraObj) {
    rig->cameraObj->transform().setLocalPosition({0.0f, 0.0f, -distance});
    // LevelCamera places the lens itself from chaseDistance, so it needs the same distance or it
    // would override the local position set above.
    if (auto* views = rig->cameraObj->getComponent<LevelCamera>()) views->chaseDistance = distance;
  }
  // The yaw is kept, so only the tilt changes and the roll is cleared.
  const bp::Vec3 e = rig->transform().localEulerAngles();
  rig->transform().setLocalEulerAngles(
      {std::clamp(pitch, rig->yMinLimit, rig->yMaxLimit), e.y, 0.0f});
}
