/*
 * Routes each pointer from press to release and calls the PointerHandlers it concerns.
 * pointerDown() hit-tests once and stores a press target and a drag target, which may be different
 * objects. pointerMove() and pointerUp() then work from that stored record, so a drag keeps its
 * target after leaving the object's rectangle. Stored object pointers can outlive their objects,
 * so they are checked with alive() or cleared in componentDestroyed(). preUpdate() feeds device
 * touches through these same entry points.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#ifdef BAYPARK_HAVE_INPUT
#include "engine/input/input.h"
#endif

namespace bp {

std::vector<PointerHandler*> pointerHandlers(const GameObject& obj) {
  std::vector<PointerHandler*> out;
  // Collects into a separate list, so callers do not walk the object's component list while
  // handlers run.
  for (const auto& c : obj.components())
    if (c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get())) out.push_back(h);
  return out;
}

GameObject* pressTarget(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    for (PointerHandler* h : pointerHandlers(*o))
      if (h->takesPresses()) return o;
  return nullptr;
}

GameObject* dragTarget(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    for (PointerHandler* h : pointerHandlers(*o))
      if (h->takesDrags()) return o;
  return nullptr;
}

const UiLayout& EventSystem::layout() {
  // Rebuilds the shared layout_ on each call, so a hit test sees the UI as it stands now,
  // including changes made by a handler moments before.
  layout_.build(scene_.engine());
  return layout_;
}

GameObject* EventSystem::raycast(const Vec2& screenPos) {
  const UiNode* n = layout().raycast(screenPos);
  return n ? n->object : nullptr;
}

bool EventSystem::alive(GameObject* o) const {
  if (!o) return false;
  // Asks the scenes about the pointer before dereferencing it, since the object may already be
  // gone. An object that is inactive in its hierarchy counts as not alive.
  for (Scene* s : scene_.engine().liveScenes())
    if (s->alive(o)) return o->activeInHierarchy();
  return false;
}

PointerEvent EventSystem::event(int id, const Pointer& p, const Vec2& pos) const {
  PointerEvent e;
  e.pointerId = id;
  e.position = pos;
  e.delta = pos - p.lastPos;
  e.pressPosition = p.pressPos;
  e.pressed = p.pressed;
  e.dragging = p.dragging;
  return e;
}

void EventSystem::pointerDown(int id, const Vec2& pos) {
  // A second down with an id still in use first releases the earlier press at its last position,
  // so its handlers get their closing events.
  if (pointers_.count(id)) pointerUp(id, pointers_[id].lastPos);
  Pointer p;
  p.pressPos = p.lastPos = pos;
  GameObject* hit = raycast(pos);
  p.pressed = pressTarget(hit);
  p.dragTarget = dragTarget(hit);
  // Swipe areas are a fallback for when nothing under the pointer takes drags. The search runs
  // backwards, so of overlapping areas the one registered last wins.
  if (!p.dragTarget)
    for (auto it = areas_.rbegin(); it != areas_.rend(); ++it)
      if ((*it)->containsScreenPoint(pos)) {
        p.areaHandler = &(*it)->areaHandler();
        p.dragTarget = &(*it)->areaObject();
        break;
      }
  pointers_[id] = p;
  if (p.pressed) {
    const PointerEvent e = event(id, p, pos);
    for (PointerHandler* h : pointerHandlers(*p.pressed))
      h->onPointerDown(e);
  }
  // Handlers that only take drags still hear that a finger went down.
  if (p.dragTarget && p.dragTarget != p.pressed) {
    const PointerEvent e = event(id, p, pos);
    if (p.areaHandler)
      p.areaHandler->onPointerDown(e);
    else
      for (PointerHandler* h : pointerHandlers(*p.dragTarget))
        if (h->takesDrags()) h->onPointerDown(e);
  }
}

void EventSystem::pointerMove(int id, const Vec2& pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  if (p.pressed && !alive(p.pressed)) p.pressed = nullptr;
  if (p.dragTarget && !alive(p.dragTarget)) p.dragTarget = nullptr, p.areaHandler = nullptr;
  auto dragHandlers = [&]() {
    std::vector<PointerHandler*> hs;
    if (!p.dragTarget) return hs;
    if (p.areaHandler) return std::vector<PointerHandler*>{p.areaHandler};
    for (PointerHandler* h : pointerHandlers(*p.dragTarget))
      if (h->takesDrags()) hs.push_back(h);
    return hs;
  };
  // Distance is measured from the press point, not the last move, so slow movement adds up. With a
  // threshold of 10, a press at (100, 100) starts dragging at (106, 108), exactly 10 away.
  if (p.dragTarget && !p.dragging && glm::length(pos - p.pressPos) >= dragThreshold) {
    p.dragging = true;
    // When a drag passes to another object, such as a list around a button, the pressed one gets
    // its release now and loses its click. An object that is both targets stays pressed and can
    // still be clicked.
    if (p.pressed && p.pressed != p.dragTarget) {
      const PointerEvent up = event(id, p, pos);
      for (PointerHandler* h : pointerHandlers(*p.pressed))
        h->onPointerUp(up);
      p.pressed = nullptr;
      p.eligibleForClick = false;
    }
    const PointerEvent e = event(id, p, pos);
    for (PointerHandler* h : dragHandlers())
      h->onBeginDrag(e);
  }
  if (p.dragging) {
    const PointerEvent e = event(id, p, pos);
    for (PointerHandler* h : dragHandlers())
      h->onDrag(e);
  }
  // Updated last, because event() computes the delta from the previous position.
  p.lastPos = pos;
}

void EventSystem::pointerUp(int id, const Vec2& pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Plays the remaining movement first, so a release far from the last position can still start a
  // drag.
  if (glm::length(pos - it->second.lastPos) > 0) pointerMove(id, pos);
  Pointer p = it->second;
  // The record is copied and erased before any handler runs, so a handler already sees isDown() as
  // false and may press again with the same id.
  pointers_.erase(id);
  if (p.pressed && alive(p.pressed)) {
    const PointerEvent e = event(id, p, pos);
    const auto handlers = pointerHandlers(*p.pressed);
    for (PointerHandler* h : handlers)
      h->onPointerUp(e);
    // A click needs the release to land on the same press target. The hit test is repeated after
    // onPointerUp, since those handlers may have changed the UI.
    GameObject* now = pressTarget(raycast(pos));
    if (p.eligibleForClick && now == p.pressed)
      for (PointerHandler* h : pointerHandlers(*p.pressed))
        h->onPointerClick(e);
  }
  if (p.dragTarget && alive(p.dragTarget)) {
    const PointerEvent e = event(id, p, pos);
    std::vector<PointerHandler*> hs;
    if (p.areaHandler)
      hs.push_back(p.areaHandler);
    else
      for (PointerHandler* h : pointerHandlers(*p.dragTarget))
        if (h->takesDrags()) hs.push_back(h);
    for (PointerHandler* h : hs) {
      if (p.dragging) h->onEndDrag(e);
      // An object that is both press and drag target already had its onPointerUp above.
      if (p.dragTarget != p.pressed) h->onPointerUp(e);
    }
  }
}

void EventSystem::pointerCancel(int id) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Handlers still receive their release and end-of-drag events; only the click is withheld.
  it->second.eligibleForClick = false;
  pointerUp(id, it->second.lastPos);
}

void EventSystem::addSwipeArea(SwipeArea* a) {
  if (std::find(areas_.begin(), areas_.end(), a) == areas_.end()) areas_.push_back(a);
}

void EventSystem::removeSwipeArea(SwipeArea* a) {
  std::erase(areas_, a);
  // A drag running on this area loses its target and gets no further events.
  for (auto& [id, p] : pointers_)
    if (p.areaHandler == &a->areaHandler()) p.areaHandler = nullptr, p.dragTarget = nullptr;
}

void EventSystem::componentDestroyed(Component& c) {
  if (auto* a = dynamic_cast<SwipeArea*>(&c)) removeSwipeArea(a);
  for (auto& [id, p] : pointers_) {
    // Losing one component does not end a press; the target is dropped only when its whole object
    // is being destroyed.
    if (p.pressed == &c.gameObject() && c.gameObject().destroyPending()) p.pressed = nullptr;
    if (p.dragTarget == &c.gameObject() && c.gameObject().destroyPending())
      p.dragTarget = nullptr, p.areaHandler = nullptr;
  }
}

void EventSystem::preUpdate() {
#ifdef BAYPARK_HAVE_INPUT
  Engine& engine = scene_.engine();
  Input* input = engine.service<Input>();
  if (!input) return;
  // One system routes the device touches: the active scene's, else the keep-alive scene's.
  Scene* router = engine.hasActiveScene() && engine.activeScene().findSystem<EventSystem>()
                      ? &engine.activeScene()
                      : &engine.keepAliveScene();
  // Other scenes' systems stop here; otherwise one touch would be handled once per system.
  if (router != &scene_) return;
  for (const Touch& t : input->touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        pointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        pointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
        pointerUp(t.fingerId, t.position);
        break;
      case TouchPhase::Canceled:
        pointerCancel(t.fingerId);
        break;
      case TouchPhase::Stationary:
        break;
    }
  }
#endif
}

}  // namespace bp
