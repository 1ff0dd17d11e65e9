// CarCameraFraming: how the orbit camera frames one car of the garage. A hatchback is framed
// closer than a truck whose trailer would otherwise fill the view: when the car is activated (the
// level controller activates the selected car at the start), it tells the live orbit rig
// (CameraTouchMovementControl::Instance) where to put its pivot, how far behind the pivot the
// camera rides and the pitch to start from. The player's drags work from there as usual.
//
// Put it on a car's root object. Without it the rig keeps the scene's values. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class CarCameraFraming : public bp::Component {
 public:
  /// Distance from the pivot to the camera (metres).
  float distance = 11.5f;
  /// Height of the pivot above the car's origin (metres).
  float pivotHeight = 1.0f;
  /// Pivot ahead of the car's origin (metres; negative: behind it, e.g. over a trailer).
  float pivotForward = 0.0f;
  /// Pitch the rig starts from (degrees), kept within the rig's limits.
  float pitch = 27.0f;

  static void describe(bp::TypeBuilder<CarCameraFraming>& t);

  /// Applies the framing to the live rig now (nothing when there is none).
  void Apply();

 protected:
  void onEnable() override { Apply(); }
};
