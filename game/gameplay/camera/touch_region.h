// TouchRegion: the transparent interface element over the driving view that accepts camera
// drags. It tells the orbit camera (CameraTouchMovementControl) whether the current press began
// on it, so that a finger on a pedal or a button never turns the camera.
//
// Put it on a full-screen UI object with a raycast-target Image (alpha 0) that sits below the
// driving controls. TouchRegion::Instance points at the live one (set when it is enabled,
// cleared when it is disabled). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "engine/ui/pointer_handler.h"

class TouchRegion : public bp::Component, public bp::PointerHandler {
 public:
  static inline bp::LiveInstance<TouchRegion> Instance;

  /// A press that began on this element is held.
  bool ControlsPressed = false;
  /// The press on this element has just been released; cleared again in the next frame in
  /// which at most one finger touches the screen.
  bool ControlsReleased = false;

  TouchRegion() { Instance.bind(this); }
  static void describe(bp::TypeBuilder<TouchRegion>& t);

  void onPointerDown(const bp::PointerEvent& e) override;
  void onPointerUp(const bp::PointerEvent& e) override;

 protected:
  void update() override;
};
