// Slider: a value between minValue and maxValue set by pressing or dragging along its
// rectangle. It places its fill rectangle (anchorMax along the direction) and its handle
// (anchors at the value) and calls onValueChanged (float) on every change.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace bp {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  UiEvent<float> onValueChanged;

  static void describe(TypeBuilder<Slider>& t);

  /// Sets the value (clamped, rounded when wholeNumbers); notifies when it changes.
  void setValue(float v, bool notify = true);
  void set(float v) { setValue(v); }
  /// The value as 0..1 of the range.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  bool takesDrags() const override { return true; }

 protected:
  void awake() override;

 private:
  void placeParts();
  void setFromScreen(const Vec2& p);
};

}  // namespace bp

BP_ENUM_NAMES(bp::SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2},
              {"TopToBottom", 3});
