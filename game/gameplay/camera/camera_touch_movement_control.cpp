/*
 * Turns finger drags into yaw and pitch of the rig, eases its local position and switches distant
 * renderers off and on. TouchStep writes the drag into xOffset and yOffset, and RotationStep
 * decays these and adds them to the rotation read back from the transform, so the glide goes on
 * after the finger stops. The layer distances must be filled in awake before start collects
 * renderers by them; lateUpdate then measures from the camera after the rig has moved.
 */
#include "game/gameplay/camera/camera_touch_movement_control.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/gameplay/camera/touch_region.h"

namespace {

/// Degrees in [0, 360) as a signed angle in (-180, 180], so that a rig tilted slightly upward in
/// the scene (350°) is clamped to the lower limit rather than the upper one.
float signedAngle(float degrees) {
  // fmod keeps the sign of its argument, so the remainder lies between -360 and 360 and a single
  // turn either way is enough. For example, 540 leaves 180, which stays, while -180 becomes 180.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

}  // namespace

CameraTouchMovementControl::CameraTouchMovementControl() {
  Instance.bind(this, bp::LiveFrom::Created);
}

CameraTouchMovementControl::~CameraTouchMovementControl() = default;

void CameraTouchMovementControl::describe(bp::TypeBuilder<CameraTouchMovementControl>& t) {
  t.field("response", &CameraTouchMovementControl::response, bp::unit::deg_per_px,
          "camera turn per pixel of finger movement")
      .field("yMinLimit", &CameraTouchMovementControl::yMinLimit, bp::unit::deg,
             "lowest pitch the player can turn the camera to")
      .field("yMaxLimit", &CameraTouchMovementControl::yMaxLimit, bp::unit::deg,
             "highest pitch the player can turn the camera to")
      .field("LevelFailRoateCam", &CameraTouchMovementControl::LevelFailRoateCam,
             "circle the car without input (the HUD sets it on the result screens)")
      .field("targetPos_x", &CameraTouchMovementControl::targetPos_x, bp::unit::m,
             "local position x the rig eases to")
      .field("targetPos_y", &CameraTouchMovementControl::targetPos_y, bp::unit::m,
             "local position y the rig eases to")
      .field("targetPos_z", &CameraTouchMovementControl::targetPos_z, bp::unit::m,
             "local position z the rig eases to")
      .field("f_PosLerpSpeed", &CameraTouchMovementControl::f_PosLerpSpeed, bp::unit::per_s,
             "how fast the rig eases to its target position")
      .field("zoomMinimum", &CameraTouchMovementControl::zoomMinimum,
             "held for the scene; nothing zooms")
      .field("zoomMaximum", &CameraTouchMovementControl::zoomMaximum,
             "held for the scene; nothing zooms")
      .field("zoomResponse", &CameraTouchMovementControl::zoomResponse,
             "held for the scene; nothing zooms")
      .field("dragSpeed", &CameraTouchMovementControl::dragSpeed,
             "held for the scene; nothing drags the rig")
      .op("AutoCircleStep", &CameraTouchMovementControl::AutoCircleStep)
      .op("RotationStep", &CameraTouchMovementControl::RotationStep);
}

void CameraTouchMovementControl::awake() {
  const auto& children = gameObject().children();
  cameraObj = children.empty() ? nullptr : children.front();
  camera_ = bp::mainCamera(scene());
  for (int layer : kCulledLayers)
    layerCullDistances_[static_cast<size_t>(layer)] = kLayerCullDistance;
}

void CameraTouchMovementControl::start() {
  // Second try, for a main camera that could not be found yet in awake.
  if (!camera_) camera_ = bp::mainCamera(scene());
  if (camera_) fieldOfView = camera_->fieldOfView;
  const bp::Vec3 e = transform().localEulerAngles();
  eulerAngle_x = e.x;
  eulerAngle_y = e.y;
  eulerAngle_z = e.z;
  // Width used when there is no input service; it gives limits of 320 and 960 pixels.
  float width = 1280.0f;
  if (const bp::Input* input = engine().service<bp::Input>()) width = input->screenSize().x;
  touchLeftLimit = std::floor(width / 4.0f);
  touchRightLimit = width - touchLeftLimit;
  collectCulled();
}

void CameraTouchMovementControl::update() {
  // While circling, the rotation step runs twice a frame, here and below. At a response of 0.1 the
  // offset restarts at 0.3 degrees, so without a drag the yaw gains 0.285 + 0.27075, about 0.56
  // degrees a frame.
  if (LevelFailRoateCam) AutoCircleStep();
  TouchStep();
  RotationStep();
  PositionStep();
}

void CameraTouchMovementControl::lateUpdate() {
  applyLayerCulling();
}

// ---- Rotation ---------------------------------------------------------------------------------

void CameraTouchMovementControl::RotationStep() {
  // The decay comes before the use, so an xOffset of 1 degree turns the rig by 0.95, then 0.9025
  // and so on, about 19 degrees in total if no new drag replaces it. Pitch fades sooner, after
  // about 9 degrees.
  xOffset *= 0.95f;
  yOffset *= 0.9f;
  const bp::Vec3 current = transform().localEulerAngles();
  // An upward drag has a positive offset and lowers the pitch: at 12 degrees with a decayed
  // yOffset of 5, the result 7 is raised to the default limit of 10.
  eulerAngle_x = std::clamp(signedAngle(current.x) - yOffset, yMinLimit, yMaxLimit);
  eulerAngle_y = current.y + xOffset;
  eulerAngle_z = 0.0f;
  transform().setLocalEulerAngles({eulerAngle_x, eulerAngle_y, eulerAngle_z});
}

void CameraTouchMovementControl::AutoCircleStep() {
  xDiff = 3.0f;
  yDiff = 3.0f;
  xOffset = xDiff * response;
  yOffset = yDiff * response;
  RotationStep();
}

void CameraTouchMovementControl::TouchStep() {
  const bp::Input* input = engine().service<bp::Input>();
  if (!input) return;
  const TouchRegion* region = TouchRegion::Instance.get();
  // Without a live region both flags are false, so no finger can start turning the camera.
  const bool pressedOnArea = region && region->ControlsPressed;
  const bool released = region && region->ControlsReleased;
  for (const bp::Touch& touch : input->touches()) {
    const bool ends =
        touch.phase == bp::TouchPhase::Ended || touch.phase == bp::TouchPhase::Canceled;
    if (touch.phase == bp::TouchPhase::Began) {
      // StoreFingerID stays false until the turning finger is let go, so a later finger cannot
      // take over the drag and is recorded as the position finger instead.
      if (pressedOnArea && StoreFingerID) {
        rotationRef_x = touch.position.x;
        rotationRef_y = touch.position.y;
        rotationRef_z = 0.0f;
        rotationFingerId = touch.fingerId;
        StoreFingerID = false;
      } else {
        positionRef_x = touch.position.x;
        positionRef_y = touch.position.y;
        positionRef_z = 0.0f;
        positionFingerId = touch.fingerId;
      }
    } else if (ends || released) {
      // The region's release flag counts as an end for touches that did not begin this frame, so
      // the turning finger can be freed without an Ended or Canceled phase of its own.
      if (touch.fingerId == positionFingerId) positionFingerId = -1;
      if (touch.fingerId == rotationFingerId) {
        rotationFingerId = -1;
        StoreFingerID = true;
      }
    } else if (touch.fingerId == rotationFingerId) {
      xDiff = touch.position.x - rotationRef_x;
      yDiff = touch.position.y - rotationRef_y;
      // Moving the reference to each sample makes the next difference cover one sample, not the
      // whole drag.
      rotationRef_x = touch.position.x;
      rotationRef_y = touch.position.y;
      // A finger held still leaves the old offset in place to decay, instead of stopping the glide
      // at once.
      if (std::abs(xDiff) > 0.01f) xOffset = xDiff * response;
      if (std::abs(yDiff) > 0.01f) yOffset = yDiff * response;
      RotationStep();
    }
  }
}

float CameraTouchMovementControl::ClampAngle(float angle, float min, float max) {
  // Takes off one turn at most: with limits 10 to 80, 400 becomes 40, while 350 is not wrapped and
  // gives 80. min must not exceed max, as std::clamp requires.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return std::clamp(angle, min, max);
}

// ---- Position ---------------------------------------------------------------------------------

void CameraTouchMovementControl::PositionStep() {
  const bp::Vec3 target{targetPos_x, targetPos_y, targetPos_z};
  const bp::Vec3 current = transform().localPosition();
  if (current == target) return;
  // A frame of 0.02 s at speed 2 covers 4% of the remaining way. The upper bound keeps a long
  // frame from overshooting: 0.6 s would otherwise give 1.2.
  const float t = std::clamp(time().deltaTime * f_PosLerpSpeed, 0.0f, 1.0f);
  transform().setLocalPosition(glm::mix(current, target, t));
}

// ---- Layer culling ------------------------------------------------------------------------------

float CameraTouchMovementControl::layerCullDistance(int layer) const {
  // A layer outside 0 to 31 reads as 0, which means no culling, and never indexes past the table.
  return layer >= 0 && layer < 32 ? layerCullDistances_[static_cast<size_t>(layer)] : 0.0f;
}

void CameraTouchMovementControl::collectCulled() {
  // The cursor is reset with the list so that it cannot point past the end of a shorter one.
  culled_.clear();
  nextCulled_ = 0;
  for (bp::MeshRenderer* r : scene().findComponents<bp::MeshRenderer>(true))
    if (layerCullDistance(r->gameObject().layer) > 0.0f) culled_.push_back({r, false});
}

void CameraTouchMovementControl::applyLayerCulling() {
  // Nothing is drawn in headless runs. Windowed, each frame looks at an eighth of the renderers,
  // so a prop crossing the 50 m line shows or hides within 8 frames and no frame pays for all.
  if (engine().headless() || culled_.empty()) return;
  if (!camera_ || !scene().alive(&camera_->gameObject())) return;
  const bp::Vec3 eye = camera_->transform().position();
  const size_t n = culled_.size();
  // Rounds up so that eight frames cover the list: 20 renderers give slices of 3, and a list of 3
  // still gets 1 per frame.
  const size_t slice = (n + kCullPasses - 1) / kCullPasses;
  for (size_t k = 0; k < slice; ++k) {
    Culled& c = culled_[nextCulled_];
    nextCulled_ = (nextCulled_ + 1) % n;
    if (!scene().alive(&c.renderer->gameObject())) continue;
    const float limit = layerCullDistance(c.renderer->gameObject().layer);
    const bp::Vec3 d = c.renderer->transform().position() - eye;
    // Compares squares to avoid a square root: 50 m becomes 2500.
    const bool far = glm::dot(d, d) > limit * limit;
    // Only a renderer that is enabled gets hidden and marked, and only a marked one is shown
    // again, so one switched off elsewhere is not turned on by coming near.
    if (far && c.renderer->enabled()) {
      c.renderer->setEnabled(false);
      c.hiddenByUs = true;
    } else if (!far && c.hiddenByUs) {
      c.renderer->setEnabled(true);
      c.hiddenByUs = false;
    }
  }
}
