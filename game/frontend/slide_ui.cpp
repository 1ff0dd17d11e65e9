/*
 * Two components that start a value tween on their own object and write every tweened value back
 * through an update method. Each start method reads the element's present position or angle as the
 * tween's first value, so motion continues from where the element is at the call. The slide works
 * on the rectangle cached in onEnable, so the component must have been enabled before a slide is
 * started; the turn writes the object's transform instead.
 */
#include "game/frontend/slide_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace {

// Gives the Vec3 component for an axis name. Other text, including an empty string or a capital
// "X", gives -1, which the turn methods take as "do nothing".
int axisIndex(const std::string& axis) {
  if (axis == "x") return 0;
  if (axis == "y") return 1;
  if (axis == "z") return 2;
  return -1;
}

}  // namespace

void SlideUI::describe(bp::TypeBuilder<SlideUI>& t) {
  t.field("easeTypeSlide", &SlideUI::easeTypeSlide, "easing curve of the slide")
      .field("looptypeSlide", &SlideUI::looptypeSlide,
             "whether the slide repeats: none (once, clamp), loop (start over) or pingPong (there "
             "and back)")
      .op("MoveCanvasElement", &SlideUI::MoveCanvasElement);
}

void SlideUI::onEnable() {
  mRect_this = gameObject().getComponent<bp::RectTransform>();
}

void SlideUI::SetSlideValue(float _time, float _delay, const bp::Vec3& _moveTo) {
  SlideUICall(_time, _delay, nullptr, {_moveTo.x, _moveTo.y});
}

void SlideUI::SlideUICall(float animationTime, float animationDelay, bp::GameObject*,
                          const bp::Vec2& _targetPosition) {
  if (!mRect_this) {
    bp::log::warn("SlideUI on \"{}\": no RectTransform to slide", gameObject().path());
    return;
  }
  // Read at the call, not when the delay ends: if the element is moved during the delay, the slide
  // still starts from this position.
  const bp::Vec2 from = mRect_this->anchoredPosition;
  // The tween runs on Vec3 values, so both ends get a z of 0, which MoveCanvasElement drops again.
  bp::tween::value(gameObject(), bp::Vec3(from, 0.0f), bp::Vec3(_targetPosition, 0.0f),
                   {.duration = animationTime,
                    .delay = animationDelay,
                    .ease = easeTypeSlide,
                    .loop = looptypeSlide},
                   guard([this](const bp::Vec3& position) { MoveCanvasElement(position); }));
}

void SlideUI::MoveCanvasElement(const bp::Vec3& position) {
  if (mRect_this) mRect_this->anchoredPosition = {position.x, position.y};
}

void RotateUI::describe(bp::TypeBuilder<RotateUI>& t) {
  t.field("easeTypeRotate", &RotateUI::easeTypeRotate, "easing curve of the turn")
      .field("looptypeRotation", &RotateUI::looptypeRotation,
             "whether the turn repeats: none (once, clamp), loop (start over) or pingPong (there "
             "and back)")
      .field("str_axis", &RotateUI::str_axis,
             "axis of the turn: \"x\", \"y\" or \"z\" (set by each turn the menu starts)")
      .op("RotateCanvasElement", &RotateUI::RotateCanvasElement);
}

void RotateUI::onEnable() {
  mRect_this = gameObject().getComponent<bp::RectTransform>();
}

void RotateUI::SetRotateValue(float _time, float _delay, float _rotateTo,
                              const std::string& _axis) {
  str_axis = _axis;
  RotateUICall(_time, _delay, _rotateTo);
}

void RotateUI::RotateUICall(float _time, float _delay, float _rotateTo) {
  const int axis = axisIndex(str_axis);
  if (axis < 0) return;
  // Kept so that each step can rebuild all three angles. The steps read base_ and str_axis afresh,
  // so starting a second turn during a running one changes what the first one writes.
  base_ = transform().localEulerAngles();
  float start = base_[axis];
  // Angles above 180 become their negative equal, so the turn takes the short way: an element at
  // 350 starts from -10, and a turn to 0 covers 10 degrees instead of 350.
  if (start > 180.0f) start -= 360.0f;
  bp::tween::value(
      gameObject(), start, _rotateTo,
      {.duration = _time, .delay = _delay, .ease = easeTypeRotate, .loop = looptypeRotation},
      guard([this](float rotation) { RotateCanvasElement(rotation); }));
}

void RotateUI::RotateCanvasElement(float rotation) {
  const int axis = axisIndex(str_axis);
  if (axis < 0) return;
  bp::Vec3 euler = base_;
  // The tweened value is the absolute angle, not an offset added to the base.
  euler[axis] = rotation;
  transform().setLocalEulerAngles(euler);
}
