/*
 * Finds UI objects by name and plays presses, taps and swipes on them through the scene's
 * EventSystem. pressByName() gets its object from findPressable(), takes its centre from a fresh
 * layout and sends down and up there. Each gesture ends with pointerUp(), so kDriverPointer is
 * free again for the next call.
 */
#include "engine/ui/pointer_driver.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace bp::ui {

namespace {

void collect(GameObject& o, std::string_view name, std::vector<GameObject*>& out) {
  // An inactive object hides its whole subtree from the search.
  if (!o.activeSelf()) return;
  if (o.name() == name) out.push_back(&o);
  for (GameObject* c : o.children())
    collect(*c, name, out);
}

}  // namespace

GameObject* findPressable(Scene& scene, std::string_view name) {
  std::vector<Scene*> order{&scene};
  for (Scene* s : scene.engine().liveScenes())
    if (s != &scene) order.push_back(s);
  // Used only when no live scene has a Selectable of that name, so a button in another scene beats
  // a plain graphic in `scene`.
  GameObject* fallback = nullptr;
  for (Scene* s : order) {
    std::vector<GameObject*> found;
    for (GameObject* r : s->roots())
      collect(*r, name, found);
    for (GameObject* o : found) {
      if (o->getComponent<Selectable>()) return o;
      const Graphic* g = o->getComponent<Graphic>();
      if (!fallback && g && g->raycastTarget && g->isActiveAndEnabled()) fallback = o;
    }
  }
  return fallback;
}

bool pressByName(Scene& scene, std::string_view name) {
  GameObject* obj = findPressable(scene, name);
  if (!obj) {
    log::warn("press \"{}\": no active button or raycast target of that name in scene \"{}\"", name,
              scene.name());
    return false;
  }
  EventSystem& es = scene.system<EventSystem>();
  const UiNode* node = es.layout().find(obj);
  if (!node || node->screen.size.x <= 0 || node->screen.size.y <= 0) {
    log::warn(
        "press \"{}\": \"{}\" has no size on screen (not under an active canvas, or "
        "scaled to zero)",
        name, obj->path());
    return false;
  }
  const Vec2 at = node->screen.center();
  GameObject* top = es.raycast(at);
  // Decided before the press, because its handlers may change what lies there. If the name belongs
  // to a label inside a button, hitting the button counts as well.
  const bool onTarget = top && (top == obj || top->isChildOf(*obj) || obj->isChildOf(*top));
  es.pointerDown(kDriverPointer, at);
  es.pointerUp(kDriverPointer, at);
  if (!onTarget) {
    if (top)
      log::warn(
          "press \"{}\": \"{}\" lies on top of it at its centre ({:.0f}, {:.0f}), so the "
          "press went there",
          name, top->path(), at.x, at.y);
    else
      log::warn("press \"{}\": nothing is hit at its centre ({:.0f}, {:.0f})", name, at.x, at.y);
    return false;
  }
  return true;
}

bool tapAt(Scene& scene, const Vec2& pos) {
  EventSystem& es = scene.system<EventSystem>();
  // The press is sent even when nothing is hit, since a swipe area may still take it.
  const bool hit = es.raycast(pos) != nullptr;
  es.pointerDown(kDriverPointer, pos);
  es.pointerUp(kDriverPointer, pos);
  return hit;
}

void swipe(Scene& scene, const Vec2& from, const Vec2& to, int steps) {
  EventSystem& es = scene.system<EventSystem>();
  steps = std::max(steps, 1);
  es.pointerDown(kDriverPointer, from);
  // Moves in equal parts, the last one landing on `to`. A swipe of 80 pixels in 8 steps moves 10
  // at a time, so with the default dragThreshold of 10 the first move already begins the drag.
  for (int i = 1; i <= steps; ++i)
    es.pointerMove(kDriverPointer, from + (to - from) * (static_cast<float>(i) / steps));
  es.pointerUp(kDriverPointer, to);
}

}  // namespace bp::ui
