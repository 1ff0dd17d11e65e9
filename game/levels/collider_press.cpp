/*
 * Turns pointer events on the relay into callbacks on the 3D object under the pointer. Pointer
 * down casts a ray and keeps the hit object in pressed_; pointer up takes it back and reports
 * either a press or an exit, so a remembered object hears one of the two at release.
 */
#include "game/levels/collider_press.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace {

// Taking the callback as a member pointer lets one loop serve all three notifications. Disabled
// components are skipped, and several handlers on one object each get the call.
void tell(bp::GameObject* obj, void (ColliderPressHandler::*what)()) {
  if (!obj) return;
  for (const auto& c : obj->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<ColliderPressHandler*>(c.get())) (h->*what)();
  }
}

}  // namespace

void ColliderPressRelay::describe(bp::TypeBuilder<ColliderPressRelay>& t) {
  t.field("layerMask", &ColliderPressRelay::layerMask,
          "layers whose colliders can be pressed (all but \"Ignore Raycast\" by default)")
      .field("maxDistance", &ColliderPressRelay::maxDistance, bp::unit::m,
             "longest reach of a press into the world");
}

bp::GameObject* ColliderPressRelay::objectAt(const bp::Vec2& screenPos) {
  // Without a main camera there is no ray, so the press counts as hitting nothing.
  bp::Camera* camera = bp::mainCamera(scene());
  if (!camera) return nullptr;
  const bp::Ray ray = camera->screenPointToRay(screenPos, bp::screenSize(engine()));
  bp::RaycastHit hit;
  bp::QueryOptions query;
  query.maxDistance = maxDistance;
  query.layerMask = layerMask.resolve(engine().layers());
  query.triggers = bp::QueryTriggers::Collide;
  if (!bp::PhysicsWorld::of(scene()).raycast(ray.origin, ray.direction, hit, query)) return nullptr;
  return hit.gameObject;
}

void ColliderPressRelay::onPointerDown(const bp::PointerEvent& e) {
  pressed_ = objectAt(e.position);
  tell(pressed_, &ColliderPressHandler::onColliderDown);
}

void ColliderPressRelay::onPointerUp(const bp::PointerEvent& e) {
  bp::GameObject* pressed = pressed_;
  // Cleared before the handlers run, so a further release without a new pointer down does nothing.
  pressed_ = nullptr;
  if (!pressed) return;
  // A press that became a drag (the swipe pager took it) is no press. Otherwise cast again: the
  // object must still be under the pointer to take the press.
  if (!e.dragging && e.pressed && objectAt(e.position) == pressed)
    tell(pressed, &ColliderPressHandler::onColliderPress);
  else
    tell(pressed, &ColliderPressHandler::onColliderExit);
}
