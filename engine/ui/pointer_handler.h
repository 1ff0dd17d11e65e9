// PointerHandler: the interface a component implements to get pointer events (finger or
// mouse) from the UI's event system.
//
//   class PressSound : public bp::Component, public bp::PointerHandler {
//     void onPointerDown(const bp::PointerEvent& e) override { ... }
//   };
//
// Routing: the top-most raycast-target Graphic under the pointer is hit; press events (down,
// up, click) go to every handler on the nearest object from the hit upward that takes presses,
// drag events (begin, drag, end) to the nearest one that takes drags (or to a swipe area that
// contains the pointer when none does). When a drag begins on another object than the press,
// the press ends (up without click). A click needs the release over the pressed object.
#pragma once

#include "engine/core/math.h"

namespace bp {

class GameObject;

struct PointerEvent {
  int pointerId = 0;
  /// Screen pixels, bottom-left origin.
  Vec2 position{0.0f};
  /// Movement since the previous event of this pointer.
  Vec2 delta{0.0f};
  Vec2 pressPosition{0.0f};
  /// The object that got the press (nullptr after a drag took over).
  GameObject* pressed = nullptr;
  bool dragging = false;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
  /// Takes press events (stops them from going further up).
  virtual bool takesPresses() const { return true; }
  /// Takes drag events.
  virtual bool takesDrags() const { return false; }
};

}  // namespace bp
