// SlideUI and RotateUI: one tween on one interface element, started by a menu controller.
//
// SlideUI moves the element's anchored position (canvas units) from where it is to a target;
// RotateUI turns it about one of its axes. Ease and loop type are scene data. A new slide or
// turn does not stop a running one: callers space them by their delays. A turn about "z" turns
// an interface image on the screen about its pivot, children and press area with it; turns
// about "x" and "y" show on objects drawn in 3D only (interface rectangles stay flat). Main
// thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_def.h"

namespace bp {
class GameObject;
class RectTransform;
}  // namespace bp

class SlideUI : public bp::Component {
 public:
  /// The element's own rectangle (taken when the component is enabled).
  bp::RectTransform* mRect_this = nullptr;
  bp::Ease easeTypeSlide = bp::Ease::OutExpo;
  bp::LoopType looptypeSlide = bp::LoopType::None;

  static void describe(bp::TypeBuilder<SlideUI>& t);

  /// Slides to (x, y) of `_moveTo` over `_time` seconds after `_delay` seconds.
  void SetSlideValue(float _time, float _delay, const bp::Vec3& _moveTo);
  /// Slides from the current anchored position to `_targetPosition`. `UIobject` is not used.
  void SlideUICall(float animationTime, float animationDelay, bp::GameObject* UIobject,
                   const bp::Vec2& _targetPosition);
  /// Update operation of the slide: sets the anchored position to (x, y).
  void MoveCanvasElement(const bp::Vec3& position);

 protected:
  void onEnable() override;
};

class RotateUI : public bp::Component {
 public:
  bp::RectTransform* mRect_this = nullptr;
  bp::Ease easeTypeRotate = bp::Ease::OutExpo;
  bp::LoopType looptypeRotation = bp::LoopType::None;
  /// Axis of the turn, "x", "y" or "z" (set by SetRotateValue).
  std::string str_axis;

  static void describe(bp::TypeBuilder<RotateUI>& t);

  /// Turns about `_axis` to `_rotateTo` degrees over `_time` after `_delay`; an axis other than
  /// "x", "y" or "z" starts nothing.
  void SetRotateValue(float _time, float _delay, float _rotateTo, const std::string& _axis);
  /// As SetRotateValue with the stored axis. The start is the element's current angle about that
  /// axis, taken between -180 and 180 degrees.
  void RotateUICall(float _time, float _delay, float _rotateTo);
  /// Update operation of the turn: the angle in degrees about the stored axis.
  void RotateCanvasElement(float rotation);

 protected:
  void onEnable() override;

 private:
  /// The angles when the turn was started; the turn replaces one of them.
  bp::Vec3 base_{0.0f};
};
