// HoldButton: an on-screen control that acts while a finger (or the mouse) is held on it — the
// pedals and steering buttons of the driving controls. It counts the pointers pressing it, so
// two thumbs on one pedal release it only when both lift, and a finger that slides a little
// keeps it pressed (it takes its own drags). While held it dims its Image and shrinks slightly.
//
// DrivingControls reads isHeld() every frame. Deactivating the control (the HUD hides the
// driving controls on pause and on the result panels) releases it. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/ui/pointer_handler.h"

class HoldButton : public bp::Component, public bp::PointerHandler {
 public:
  /// Colour multiplier of the Image while held.
  bp::Color pressedTint{0.75f, 0.75f, 0.75f, 1.0f};
  /// Local scale while held (1 = no change).
  float pressedScale = 0.94f;

  static void describe(bp::TypeBuilder<HoldButton>& t);

  /// True while at least one pointer holds it.
  bool isHeld() const { return !pointers_.empty(); }
  /// Releases every pointer (as if all fingers lifted).
  void release();

  void onPointerDown(const bp::PointerEvent& e) override;
  void onPointerUp(const bp::PointerEvent& e) override;
  bool takesDrags() const override { return true; }

 protected:
  void awake() override;
  void onDisable() override;

 private:
  void refreshLook();
  std::vector<int> pointers_;
  bp::Vec3 restScale_{1.0f};
};
