/*
 * Turns pointer events on the element into two flags that the orbit rig polls when it sorts
 * touches into turning and other fingers.
 */
#include "game/gameplay/camera/touch_region.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"

void TouchRegion::describe(bp::TypeBuilder<TouchRegion>& t) {
  t.field("ControlsPressed", &TouchRegion::ControlsPressed,
          "state: a press that began on this area is held (set by presses)")
      .field("ControlsReleased", &TouchRegion::ControlsReleased,
             "state: the press on this area has just been released (set by releases)");
}

void TouchRegion::onPointerDown(const bp::PointerEvent&) {
  ControlsPressed = true;
}

void TouchRegion::onPointerUp(const bp::PointerEvent&) {
  ControlsPressed = false;
  ControlsReleased = true;
}

void TouchRegion::update() {
  const bp::Input* input = engine().service<bp::Input>();
  // With no input service there is no touch count to wait for, so the flag is dropped at the next
  // update.
  if (!input || input->touchCount() <= 1) ControlsReleased = false;
}
