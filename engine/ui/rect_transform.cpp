/*
 * Turns anchors, pivots and object transforms into positions on the screen. screenFrame() climbs
 * from an object to the nearest Canvas, then walks back down, feeding each childFrame() result
 * into the next, since a child's rectangle, scale and turn all build on its parent's. The
 * rectangle and hit queries derive from that frame and nothing is cached here, so a call sees the
 * current fields.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace bp {

namespace {

// The object's turn about the screen's normal, radians counter-clockwise: the z angle of its
// rotation (x and y rotations are not drawn).
float zTurn(const Quat& q) {
  // An unrotated object must give exactly 0, because callers compare the turn with 0.0f to skip
  // the turning maths; atan2 would give a full turn for z = 0 with w = -1.
  if (q.x == 0.0f && q.y == 0.0f) return q.z == 0.0f ? 0.0f : 2.0f * std::atan2(q.z, q.w);
  return glm::radians(eulerFromQuat(q).z);
}

}  // namespace

Rect UiFrame::screen() const {
  const Rect flat = unturned();
  if (turn == 0.0f) return flat;
  const Vec4 b = turning().bounds({flat.min.x, flat.min.y, flat.size.x, flat.size.y});
  return {{b.x, b.y}, {b.z, b.w}};
}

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
    // With a 1280×720 parent rectangle at 0 and this component's default fields, the pivot lands
    // on (640, 360) and the rectangle starts at (590, 310).
    pivotPt = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    local = {pivotPt - size * rt->pivot, size};
  }
  const Vec3& lp = obj.transform().localPosition();
  pivotPt += Vec2(lp.x, lp.y);
  local.min += Vec2(lp.x, lp.y);
  const Vec3& ls = obj.transform().localScale();
  UiFrame f;
  f.scale = parent.scale * Vec2(ls.x, ls.y);
  f.turn = parent.turn + zTurn(obj.transform().localRotation());
  f.local = local;
  // The pivot stays where the parent puts it; scale and turn act about it.
  if (f.turn == 0.0f) {
    // Solves for the origin that keeps the pivot in place: parent origin 0 and scale 1, pivot x
    // 640 and local scale 2 give 640 - 1280 = -640, and -640 + 2 × 640 is 640 again.
    f.origin = parent.origin + parent.scale * pivotPt - f.scale * pivotPt;
    return f;
  }
  const Vec2 at = parent.turning().apply(parent.origin + parent.scale * pivotPt);
  f.origin = at - Turn2D(f.turn, Vec2(0.0f)).applyToVector(f.scale * pivotPt);
  return f;
}

UiFrame RectTransform::screenFrame() const {
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const GameObject* o = &gameObject(); o; o = o->parent()) {
    // The canvas's own object stays out of the chain, as rootFrame() stands in for it.
    if ((canvas = o->getComponent<Canvas>())) break;
    chain.push_back(o);
  }
  const Vec2 screen = screenSize(engine());
  UiFrame f = canvas ? canvas->rootFrame(screen) : UiFrame{{0, 0}, {1, 1}, {{0, 0}, screen}};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    f = childFrame(**it, f);
  return f;
}

Rect RectTransform::screenRect() const {
  return screenFrame().screen();
}

bool RectTransform::screenContains(const Vec2& p) const {
  const UiFrame f = screenFrame();
  // Turning the point back lets a plain axis-aligned test serve a turned rectangle.
  return f.unturned().contains(f.turn == 0.0f ? p : f.turning().undo(p));
}

Vec2 RectTransform::size() const {
  return screenFrame().local.size;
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
