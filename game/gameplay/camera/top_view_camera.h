// TopViewCamera: the settings page's top view of level play. When the player chose it
// (PlayerSettings::Camera), the level camera looks down on the car from high above instead of
// from behind: every frame, after the follow camera and the touch orbit have placed the camera,
// it tilts the orbit pivot (the camera's parent) to `pitch` and moves the camera out to
// `distance` along it, so the view still follows the car and turns with its heading. With the
// follow camera chosen it does nothing.
//
// Put it on the level's camera object, below the orbit pivot ("Car Camera Rig/Orbit/Main
// Camera"); the setting is read when the level starts. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class TopViewCamera : public bp::Component {
 public:
  /// Degrees below the horizon the camera looks (90 = straight down).
  float pitch = 72.0f;
  /// Metres from the orbit pivot (over the car) to the camera.
  float distance = 26.0f;

  static void describe(bp::TypeBuilder<TopViewCamera>& t) {
    t.field("pitch", &TopViewCamera::pitch, bp::unit::deg,
            "angle below the horizon the top view looks (90: straight down)")
        .field("distance", &TopViewCamera::distance, bp::unit::m,
               "distance from the pivot over the car to the camera in top view");
  }

  /// True when the player's setting asks for the top view (read at start).
  bool active() const { return active_; }

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  bool active_ = false;
};
