// CameraPullIn: keeps a follow camera out of geometry. Every late update it sweeps a sphere of
// `radius` from the camera's pivot (its parent object, which rides over the car) toward where
// the camera rigs put the camera; when a kerb, wall, parked car or the trailer is in the way it
// pulls the camera in at once to just short of it, and eases back out at `easeOut` once the way
// is clear. The car's own body and trigger volumes never count.
//
// Whatever places the camera (a chase rig, the touch orbit, a top view) runs before it and writes
// the camera's local position; the pull-in remembers that wanted position and changes only the
// distance along it, so it works with any of them. Put it on the camera object, after the
// components that place it. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/physics/layer_mask.h"

namespace bp {

class RigidBody;

class CameraPullIn : public Component {
 public:
  /// Radius of the swept sphere (metres): how far the lens stays from a surface.
  float radius = 0.35f;
  /// Closest the camera comes to its pivot (metres).
  float minDistance = 1.5f;
  /// Rate at which the camera eases back out when the way is clear (1/s).
  float easeOut = 2.5f;
  /// Layers that block the view.
  LayerMask blockers{kDefaultRaycastLayers};
  /// The body whose colliders never block (the car followed); found from `car` when empty.
  RigidBody* ignoreBody = nullptr;
  /// The car followed (its RigidBody is ignored).
  Transform* car = nullptr;

  static void describe(TypeBuilder<CameraPullIn>& t) {
    t.field("radius", &CameraPullIn::radius, unit::m,
            "how far the lens stays from a wall or roof in the way")
        .field("minDistance", &CameraPullIn::minDistance, unit::m,
               "closest the camera comes to what it looks at")
        .field("easeOut", &CameraPullIn::easeOut, unit::per_s,
               "rate at which the camera eases back out once the way is clear")
        .field("blockers", &CameraPullIn::blockers,
               "layers that block the view and pull the camera in")
        .field("car", &CameraPullIn::car, "car followed; its own colliders never block");
  }

  /// Follows `carObject` (its body is ignored by the sweep).
  void setCar(GameObject* carObject);
  /// Distance from the pivot the camera is at now (metres).
  float currentDistance() const { return current_; }
  /// Distance the rigs want (metres).
  float wantedDistance() const { return glm::length(wanted_); }

 protected:
  void lateUpdate() override;

 private:
  Vec3 wanted_{0};  // local position the rigs want
  Vec3 placed_{0};  // local position this component set last
  bool havePlaced_ = false;
  float current_ = -1.0f;
};

}  // namespace bp
