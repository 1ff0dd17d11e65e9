/*
 * Converts between a pointer position, a value and the anchors of the fill and handle. A press or
 * drag goes through setFromScreen(), which finds the share of the track under the pointer, then
 * setNormalizedValue() and setValue(), which limits and stores the value, moves the parts and
 * notifies. Code that writes the value field directly gets neither moved parts nor a notification.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace bp {

void Slider::describe(TypeBuilder<Slider>& t) {
  t.inherit<Selectable>()
      .field("minValue", &Slider::minValue, "value at the start of the track")
      .field("maxValue", &Slider::maxValue, "value at the end of the track")
      .field("value", &Slider::value, "value when the scene starts")
      .field("wholeNumbers", &Slider::wholeNumbers, "values snap to whole numbers")
      .field("direction", &Slider::direction, "which way the value grows along the track")
      .field("fillRect", &Slider::fillRect,
             "rectangle stretched from the start of the track to the value; optional")
      .field("handleRect", &Slider::handleRect, "knob placed at the value; optional")
      .field("onValueChanged", &Slider::onValueChanged,
             "calls made with the new value when the player moves it")
      .op("SetValue", &Slider::set);
}

void Slider::awake() {
  Selectable::awake();
  // The bounds are sorted because std::clamp needs low <= high, while minValue may be the larger
  // one. Listeners are not called for this starting value.
  value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
  placeParts();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  // Works for a descending range too: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
  setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::setValue(float v, bool notify) {
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // An unchanged value still places the parts, since the range or direction may have changed, but
  // does not notify. As the new value is stored before the call below, a listener that sets the
  // same value again ends here instead of looping.
  if (v == value) {
    placeParts();
    return;
  }
  value = v;
  placeParts();
  if (notify) onValueChanged.invoke(gameObject(), Value(value), value);
}

void Slider::placeParts() {
  const float t = normalizedValue();
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (fillRect) {
    // Only the anchors along the track are written; those across it keep their settings.
    // RightToLeft at t = 0.25 fills 0.75 to 1 and puts the handle at 0.75.
    fillRect->anchorMin[axis] = reverse ? 1.0f - t : 0.0f;
    fillRect->anchorMax[axis] = reverse ? 1.0f : t;
  }
  if (handleRect) {
    const float at = reverse ? 1.0f - t : t;
    handleRect->anchorMin[axis] = at;
    handleRect->anchorMax[axis] = at;
  }
}

void Slider::setFromScreen(const Vec2& screen) {
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return;
  // A turned slider reads the finger along its own axis.
  const UiFrame f = rt->screenFrame();
  const Rect r = f.unturned();
  const Vec2 p = f.turning().undo(screen);
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (r.size[axis] <= 0) return;
  // A track starting at pixel 100 and 400 long reads a pointer at 200 as 0.25, or 0.75 when
  // reversed. A drag beyond the ends falls outside 0..1 and is clamped by setNormalizedValue().
  float t = (p[axis] - r.min[axis]) / r.size[axis];
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
    t = 1.0f - t;
  setNormalizedValue(t);
}

void Slider::onPointerDown(const PointerEvent& e) {
  // The base call keeps the press count that drives the pressed tint.
  Selectable::onPointerDown(e);
  if (isInteractable()) setFromScreen(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
  if (isInteractable()) setFromScreen(e.position);
}

}  // namespace bp
