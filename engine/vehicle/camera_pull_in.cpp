/*
 * Shortens a camera's local offset from its parent when a swept sphere meets an obstacle. The
 * state kept between frames drives it: placed_ tells its own last write from a rig's, wanted_
 * holds the full offset and current_ the distance in use.
 */
#include "engine/vehicle/camera_pull_in.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace bp {

void CameraPullIn::setCar(GameObject* carObject) {
  car = carObject ? &carObject->transform() : nullptr;
  // Cleared so that the next lateUpdate looks up the new car's body.
  ignoreBody = nullptr;
}

void CameraPullIn::lateUpdate() {
  GameObject* parent = gameObject().parent();
  if (!parent) return;
  Transform& t = transform();
  // A local position other than the one set last frame comes from the rigs: the new wish.
  const Vec3 local = t.localPosition();
  // Without this comparison the shortened offset would be taken for the wish, and the camera would
  // never ease back out.
  if (!havePlaced_ || glm::length(local - placed_) > 1e-4f) wanted_ = local;
  const float want = glm::length(wanted_);
  if (want < 1e-4f) return;

  if (!ignoreBody && car && scene().alive(&car->gameObject()))
    ignoreBody = car->gameObject().getComponent<RigidBody>();
  const Vec3 pivot = parent->transform().position();
  const Vec3 target = parent->transform().transformPoint(wanted_);
  const Vec3 ray = target - pivot;
  const float reach = glm::length(ray);
  float allowed = want;
  if (reach > 1e-4f) {
    QueryOptions q;
    q.maxDistance = reach;
    q.layerMask = blockers.resolve(engine().layers());
    q.triggers = QueryTriggers::Ignore;
    q.ignoreBody = ignoreBody;
    RaycastHit hit;
    // The hit distance is in world units and want in the parent's local units, so only their ratio
    // is used: want 6, reach 12 and a hit at 4 allow 2.
    if (PhysicsWorld::of(scene()).sphereCast(pivot, radius, ray / reach, hit, q))
      allowed = want * std::clamp(hit.distance / reach, 0.0f, 1.0f);
  }
  // A rig that asks for less than minDistance gets its own distance, not a push outward.
  allowed = std::max(allowed, std::min(minDistance, want));
  if (current_ < 0.0f || allowed < current_)
    current_ = allowed;  // in at once: never through a wall
  else
    current_ += (allowed - current_) * (1.0f - std::exp(-easeOut * time().deltaTime));
  placed_ = wanted_ * (current_ / want);
  havePlaced_ = true;
  t.setLocalPosition(placed_);
}

}  // namespace bp
