// Presses on 3D objects: a tap that no button takes is cast as a ray from the main camera
// through the tapped pixel, and the object whose collider it hits first hears the press.
//
// ColliderPressRelay sits on a transparent full-screen Image at the back of a canvas, so that
// buttons drawn over it keep their taps and swipes still reach the scene's swipe pager (the
// relay takes presses, not drags; a press that turns into a drag is no click). On pointer down
// it casts the ray (triggers included, layers `layerMask`) and tells every ColliderPressHandler
// on the hit object; on release over the same object it sends the click, otherwise the pointer
// has left it. Only enabled colliders can be hit, so disabling a collider makes its object
// unpressable. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/layer_mask.h"
#include "engine/ui/pointer_handler.h"

/// A component of a 3D object that reacts to presses on its collider.
class ColliderPressHandler {
 public:
  virtual ~ColliderPressHandler() = default;
  /// A pointer went down over the object's collider.
  virtual void onColliderDown() {}
  /// The pointer was released over the object: a press.
  virtual void onColliderPress() = 0;
  /// The pointer was released elsewhere or became a drag.
  virtual void onColliderExit() {}
};

class ColliderPressRelay : public bp::Component, public bp::PointerHandler {
 public:
  /// Layers whose colliders can be pressed (every layer but "Ignore Raycast" by default).
  bp::LayerMask layerMask{bp::kDefaultRaycastLayers};
  /// Longest ray (metres).
  float maxDistance = 1000.0f;

  static void describe(bp::TypeBuilder<ColliderPressRelay>& t);

  /// The object whose collider lies under the screen pixel `screenPos`, or nullptr.
  bp::GameObject* objectAt(const bp::Vec2& screenPos);

  void onPointerDown(const bp::PointerEvent& e) override;
  void onPointerUp(const bp::PointerEvent& e) override;

 private:
  bp::GameObject* pressed_ = nullptr;
};
