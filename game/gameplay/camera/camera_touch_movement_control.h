// CameraTouchMovementControl: the touch orbit rig of the gameplay scene. The player looks
// around the car by dragging one finger over the camera's touch area (TouchRegion): the rig
// turns about its vertical axis (yaw) and tilts (pitch, kept within yMinLimit..yMaxLimit) with
// a damped, gliding response. On the result screens the HUD sets LevelFailRoateCam and the rig
// circles the car by itself, sinking to its lowest pitch.
//
// Scene set-up: the rig is a child of the object that follows the car, and the camera is the
// rig's first child (placed behind the rig on its local -Z, looking along +Z). The rig owns only
// its own local rotation and local position; its local position eases toward targetPos.
//
// When created it gives the main camera culling distances of 50 m for layers 13, 19 and 28
// (small props, decor and kerbside furniture): renderers on those layers farther than that from
// the camera are not drawn; every other layer keeps the camera's far plane. The renderers are
// those of the scene when the rig starts; each windowed frame checks an eighth of them (headless
// runs draw nothing and skip the check).
//
// CameraTouchMovementControl::Instance points at the rig created last, from its creation to its
// destruction (disabling it keeps the reference).
// Main thread only.
#pragma once

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Camera;
class GameObject;
class MeshRenderer;
}  // namespace bp

class CameraTouchMovementControl : public bp::Component {
 public:
  /// The rig created last, or empty.
  static inline bp::LiveInstance<CameraTouchMovementControl> Instance;

  /// Degrees per pixel of finger movement.
  float response = 0.1f;
  /// Pitch limits (degrees).
  float yMinLimit = 10.0f;
  float yMaxLimit = 80.0f;
  /// Finger movement since the last sample (pixels).
  float xDiff = 0.0f;
  float yDiff = 0.0f;
  /// Current yaw and pitch velocity (degrees per rotation step).
  float xOffset = 0.0f;
  float yOffset = 0.0f;
  /// Working copy of the rig's rotation (degrees), taken at start.
  float eulerAngle_x = 0.0f;
  float eulerAngle_y = 0.0f;
  float eulerAngle_z = 0.0f;
  /// Last sampled position of the turning finger (pixels).
  float rotationRef_x = 0.0f;
  float rotationRef_y = 0.0f;
  float rotationRef_z = 0.0f;
  /// Finger that turns the camera; -1 none.
  int rotationFingerId = -1;
  /// A second finger, recorded but not used to move the camera.
  float positionRef_x = 0.0f;
  float positionRef_y = 0.0f;
  float positionRef_z = 0.0f;
  int positionFingerId = -1;
  /// A new turning finger may be taken.
  bool StoreFingerID = true;
  /// Result screens: circle the car without input (set by the HUD; nothing switches it off).
  bool LevelFailRoateCam = false;
  /// Local position the rig eases to (metres), at f_PosLerpSpeed per second.
  float targetPos_x = 0.0f;
  float targetPos_y = 0.0f;
  float targetPos_z = 0.0f;
  float f_PosLerpSpeed = 2.0f;
  /// The camera object: the rig's first child (set when created).
  bp::GameObject* cameraObj = nullptr;
  /// The main camera's field of view, read at start (degrees).
  float fieldOfView = 0.0f;
  /// A quarter of the screen width, and the width minus that (pixels), computed at start.
  float touchLeftLimit = 0.0f;
  float touchRightLimit = 0.0f;
  /// Held for the scene; no step zooms or drags.
  float zoomMinimum = 25.0f;
  float zoomMaximum = 75.0f;
  float zoomResponse = 0.1f;
  float dragSpeed = 2.0f;

  /// Layers whose renderers are culled nearer than the far plane, and the distance (metres).
  static constexpr std::array<int, 3> kCulledLayers{13, 19, 28};
  static constexpr float kLayerCullDistance = 50.0f;
  /// Frames over which every culled renderer is looked at once.
  static constexpr size_t kCullPasses = 8;

  CameraTouchMovementControl();
  ~CameraTouchMovementControl() override;
  static void describe(bp::TypeBuilder<CameraTouchMovementControl>& t);

  // ---- Steps of a frame (update runs them in this order) ---------------------------------------
  // Each step reads the rig's current local rotation, so a rotation set from outside is kept.
  /// Circling of the result screens: a 3-pixel drag to the right and up, then a rotation step.
  void AutoCircleStep();
  /// The touches of this frame: takes, samples and releases the turning finger.
  void TouchStep();
  /// Decays the offsets (x by 0.95, y by 0.9) and applies them: pitch − yOffset clamped to the
  /// limits, yaw + xOffset, roll 0.
  void RotationStep();
  /// Moves the local position toward targetPos by the fraction frame time × f_PosLerpSpeed.
  void PositionStep();

  /// Wraps `angle` above 360 or below −360 by one turn, then clamps it to [min, max] (degrees).
  static float ClampAngle(float angle, float min, float max);

  /// Culling distance of layer `layer` on the main camera (0: the far plane).
  float layerCullDistance(int layer) const;

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;

 private:
  struct Culled {
    bp::MeshRenderer* renderer;
    bool hiddenByUs;
  };
  void collectCulled();
  void applyLayerCulling();

  std::array<float, 32> layerCullDistances_{};
  bp::Camera* camera_ = nullptr;
  std::vector<Culled> culled_;
  size_t nextCulled_ = 0;
};
