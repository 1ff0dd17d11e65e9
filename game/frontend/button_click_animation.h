// ButtonClickAnimation: the press animation of every menu button. When a pointer goes down on
// the button it grows to 1.05 and springs back, an optional highlight overlay flashes over it,
// and the button sound plays - all in the frame of the press, also when the button's action
// waits.
//
// A press animates only when the button's image is a raycast target, the button is interactable
// and the menu state is not None (a modal step, such as a daily-bonus claim, is running). A new
// press first removes the running tweens of the last one, so the button never grows past 1.05.
// Releasing does nothing. Disabling the component stops its tweens and puts the scale back to 1.
// Put it on the button's own object, beside Button and Image. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/pointer_handler.h"

namespace bp {
class Image;
}

class ButtonClickAnimation : public bp::Component, public bp::PointerHandler {
 public:
  /// The button's own image (taken when the component starts).
  bp::Image* _img = nullptr;
  /// Optional highlight overlay faded in and out over the button.
  bp::Image* mImg_overlay = nullptr;

  /// \name Timings (seconds) and sizes
  ///@{
  static constexpr float kPressScale = 1.05f;
  static constexpr float kGrowTime = 0.5f;
  static constexpr float kSettleDelay = 0.25f;
  static constexpr float kOverlayAlpha = 0.75f;
  static constexpr float kOverlayOutTime = 0.75f;
  ///@}

  static void describe(bp::TypeBuilder<ButtonClickAnimation>& t);

  /// Sets the overlay's alpha, keeping its colour (update operation of the overlay tweens).
  void Fade(float _alpha);
  /// Sets the alpha of the button's own image, keeping its colour.
  void FadeIcon(float _alpha);
  /// True when a press now would animate (the guard of the press).
  bool CanAnimate() const;

  void onPointerDown(const bp::PointerEvent& e) override;

 protected:
  void start() override;
  void onDisable() override;
};
