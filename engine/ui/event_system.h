// EventSystem: turns pointer input into PointerHandler events on UI objects (pointer_handler.h
// has the routing rules). One per scene, created on first use (a Canvas creates it when it
// awakes); it hit-tests the canvases of every live scene.
//
// Feeding: pointerDown/Move/Up take a pointer id and a screen position (pixels, bottom-left
// origin) and act at once; tests and bp::ui::pressByName use them directly. When a bp::Input
// exists, the system of the active scene (or of the keep-alive scene when the active one has
// none) feeds its touches each frame in preUpdate. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_layout.h"

namespace bp {

class Component;
class GameObject;

/// A handler that takes drags that start anywhere inside a screen area (swipe pagers).
class SwipeArea {
 public:
  virtual ~SwipeArea() = default;
  virtual bool containsScreenPoint(const Vec2& p) const = 0;
  virtual PointerHandler& areaHandler() = 0;
  virtual GameObject& areaObject() = 0;
};

class EventSystem : public SceneSystem {
 public:
  explicit EventSystem(Scene& scene) : scene_(scene) {}

  /// Pixels a pointer must move before a drag begins.
  float dragThreshold = 10.0f;

  /// \name Feeding pointers
  ///@{
  void pointerDown(int pointerId, const Vec2& screenPos);
  void pointerMove(int pointerId, const Vec2& screenPos);
  void pointerUp(int pointerId, const Vec2& screenPos);
  /// Ends a pointer without a click (touch cancelled).
  void pointerCancel(int pointerId);
  /// True while the pointer is down.
  bool isDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
  ///@}

  /// Top-most raycast target at `screenPos` across the live scenes, or nullptr.
  GameObject* raycast(const Vec2& screenPos);
  /// A fresh layout of the live scenes' canvases.
  const UiLayout& layout();

  /// \name Swipe areas (registered by their components while enabled)
  ///@{
  void addSwipeArea(SwipeArea* a);
  void removeSwipeArea(SwipeArea* a);
  ///@}

  void preUpdate() override;
  void componentDestroyed(Component& c) override;

 private:
  struct Pointer {
    Vec2 pressPos{0.0f};
    Vec2 lastPos{0.0f};
    GameObject* pressed = nullptr;
    GameObject* dragTarget = nullptr;
    PointerHandler* areaHandler = nullptr;
    bool dragging = false;
    bool eligibleForClick = true;
  };
  bool alive(GameObject* o) const;
  PointerEvent event(int id, const Pointer& p, const Vec2& pos) const;
  Scene& scene_;
  UiLayout layout_;
  std::map<int, Pointer> pointers_;
  std::vector<SwipeArea*> areas_;
};

/// Handlers on `obj` that are active and enabled.
std::vector<PointerHandler*> pointerHandlers(const GameObject& obj);
/// The nearest object from `hit` upward with a handler that takes presses (or drags).
GameObject* pressTarget(GameObject* hit);
GameObject* dragTarget(GameObject* hit);

}  // namespace bp
