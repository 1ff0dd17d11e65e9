// PathIndicatorTrigger: one indicator of a level's route — a trigger box with a renderer. It
// starts red and untriggerable; when the route lights it (ActivatePathTrigger) it turns green
// and its trigger opens; the player's car driving through it closes the trigger, lights the next
// indicator (the one its object's name gives) and deactivates the indicator's object.
//
// The box collider, the renderer and the route (PathIndicator on a parent) are taken from its
// own object each time it is enabled. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"

namespace bp {
class BoxCollider;
class MeshRenderer;
}  // namespace bp
class PathIndicator;

class PathIndicatorTrigger : public bp::Component, public bp::TriggerListener {
 public:
  /// The route it belongs to, its renderer and its trigger box (taken when enabled).
  PathIndicator* script_pathIndicator = nullptr;
  bp::MeshRenderer* rend = nullptr;
  bp::BoxCollider* mbox_col = nullptr;

  static void describe(bp::TypeBuilder<PathIndicatorTrigger>& t) {
    t.op("ActivatePathTrigger", &PathIndicatorTrigger::ActivatePathTrigger);
  }

  /// Opens the trigger and paints the indicator green: the one to drive through next.
  void ActivatePathTrigger();

  void onTriggerEnter(bp::Collider& other) override;

 protected:
  void onEnable() override;
  void start() override;
};
