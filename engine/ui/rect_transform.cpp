#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace bp {

UiFrame childFrame(const GameObject& obj, const UiFrame& parent) {
  return childFrame(obj, obj.getComponent<RectTransform>(), parent);
}

UiFrame childFrame(const GameObject& obj, const RectTransform* rt, const UiFrame& parent) {
  const Rect& p = parent.local;
  Vec2 pivotPt = p.center();
  Rect local = p;
  if (rt) {
    const Vec2 aMin = p.min + rt->anchorMin * p.size;
    const Vec2 aMax = p.min + rt->anchorMax * p.size;
    const Vec2 size = (aMax - aMin) + rt->sizeDelta;
    pivotPt = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    local = {pivotPt - size * rt->pivot, size};
  }
  const Vec3& lp = obj.transform().localPosition();
  pivotPt += Vec2(lp.x, lp.y);
  local.min += Vec2(lp.x, lp.y);
  const Vec3& ls = obj.transform().localScale();
  UiFrame f;
  f.scale = parent.scale * Vec2(ls.x, ls.y);
  f.origin = parent.origin + parent.scale * pivotPt - f.scale * pivotPt;
  f.local = local;
  return f;
}

Rect RectTransform::screenRect() const {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    if ((canvas = o->getComponent<Canvas>())) break;
    chain.push_back(o);
  }
  const Vec2 screen = screenSize(engine());
  UiFrame f = canvas ? canvas->rootFrame(screen) : UiFrame{{0, 0}, {1, 1}, {{0, 0}, screen}};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    f = childFrame(**it, f);
  return f.screen();
}

Vec2 RectTransform::size() const {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    if ((canvas = o->getComponent<Canvas>())) break;
    chain.push_back(o);
  }
  const Vec2 screen = screenSize(engine());
  UiFrame f = canvas ? canvas->rootFrame(screen) : UiFrame{{0, 0}, {1, 1}, {{0, 0}, screen}};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    f = childFrame(**it, f);
  return f.local.size;
}

Canvas* RectTransform::canvas() const {
  return gameObject().getComponentInParent<Canvas>();
}

void RectTransform::fillParent() {
  anchorMin = Vec2(0.0f);
  anchorMax = Vec2(1.0f);
  anchoredPosition = Vec2(0.0f);
  sizeDelta = Vec2(0.0f);
}

}  // namespace bp
