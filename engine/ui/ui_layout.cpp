#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"

namespace bp {

void UiLayout::build(Engine& engine) {
  build(engine.liveScenes(), screenSize(engine));
}

namespace {

// The UI parts of one object, found in a single pass over its components. Exact type checks
// first (cheap), a dynamic_cast only for graphics of other types.
struct Parts {
  const RectTransform* rect = nullptr;
  Graphic* graphic = nullptr;
  const RectMask2D* mask = nullptr;
  Canvas* canvas = nullptr;
};

// The first component of each kind wins. Because the type checks are exact, a class derived from
// Canvas, RectTransform or RectMask2D is not recognised as one.
Parts partsOf(const GameObject& o) {
  Parts p;
  for (const auto& up : o.components()) {
    Component* c = up.get();
    const std::type_info& t = typeid(*c);
    if (t == typeid(RectTransform)) {
      if (!p.rect) p.rect = static_cast<RectTransform*>(c);
    } else if (t == typeid(RectMask2D)) {
      if (!p.mask) p.mask = static_cast<RectMask2D*>(c);
    } else if (t == typeid(Canvas)) {
      if (!p.canvas) p.canvas = static_cast<Canvas*>(c);
    } else if (!p.graphic) {
      p.graphic = dynamic_cast<Graphic*>(c);
    }
  }
  return p;
}

void findCanvases(GameObject& o, std::vector<Canvas*>& out) {
  if (!o.activeSelf()) return;
  // Every object of the live scenes is visited each frame. The type's identity is compared by
  // address: the program is linked as one, so Canvas has a single type_info, and comparing
  // the names (what == does) cost a headless level several percent of its time.
  const std::type_info* canvas = &typeid(Canvas);
  for (const auto& up : o.components()) {
    Component* comp = up.get();
    if (&typeid(*comp) == canvas) {
      auto* c = static_cast<Canvas*>(comp);
      if (c->isActiveAndEnabled()) {
        out.push_back(c);
        return;  // a canvas inside another canvas is laid out as part of the outer one
      }
    }
  }
  for (GameObject* ch : o.children())
    findCanvases(*ch, out);
}

}  // namespace

void UiLayout::build(const std::vector<Scene*>& scenes, const Vec2& screen) {
  nodes_.clear();
  std::vector<Canvas*> canvases;
  for (Scene* s : scenes)
    for (GameObject* r : s->roots())
      findCanvases(*r, canvases);
  // The sort must be stable: canvases with equal sortingOrder keep the scene and document order in
  // which they were found.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  for (Canvas* c : canvases) {
    const UiFrame root = c->rootFrame(screen);
    GameObject& obj = c->gameObject();
    UiNode n;
    n.object = &obj;
    n.graphic = partsOf(obj).graphic;
    n.canvas = c;
    n.screen = n.unturned = root.screen();
    n.scale = root.scale;
    nodes_.push_back(n);
    for (GameObject* ch : obj.children())
      if (ch->activeSelf()) visit(*ch, root, c, false, Rect{});
  }
}

namespace {
Rect intersect(const Rect& a, const Rect& b) {
  // Rectangles that do not overlap give a zero size instead of a negative one. With x spans 0..10
  // and 20..30, lo is 20 and hi is 10, so the width of -10 becomes 0.
  const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
  return {lo, glm::max(hi - lo, Vec2(0.0f))};
}
}  // namespace

void UiLayout::visit(GameObject& obj, const UiFrame& parent, const Canvas* canvas, bool clipped,
                     const Rect& clip) {
  const Parts parts = partsOf(obj);
  const UiFrame f = childFrame(obj, parts.rect, parent);
  UiNode n;
  n.object = &obj;
  n.graphic = parts.graphic;
  n.canvas = canvas;
  n.screen = f.screen();
  n.unturned = f.unturned();
  n.turn = f.turning();
  n.scale = f.scale;
  n.clipped = clipped;
  n.clip = clip;
  // Added before the children are visited, which puts a parent beneath its children.
  nodes_.push_back(n);
  Rect childClip = clip;
  bool childClipped = clipped;
  // An object's own mask limits only its children; the node itself keeps the clip of its
  // ancestors. Nested masks can only narrow the area.
  if (const RectMask2D* m = parts.mask; m && m->isActiveAndEnabled()) {
    childClip = clipped ? intersect(clip, n.screen) : n.screen;
    childClipped = true;
  }
  for (GameObject* ch : obj.children())
    if (ch->activeSelf()) visit(*ch, f, canvas, childClipped, childClip);
}

bool UiNode::hit(const Vec2& p) const {
  if (clipped && !clip.contains(p)) return false;
  if (!screen.contains(p)) return false;
  // For a turned node the box test above is only a first sieve. A 100 by 100 square turned by 45
  // degrees has a box about 141 wide; a point in the box's corner gets this far, but once turned
  // back it falls outside the unturned rectangle.
  return turn.none() || unturned.contains(turn.undo(p));
}

const UiNode* UiLayout::find(const GameObject* obj) const {
  for (const UiNode& n : nodes_)
    if (n.object == obj) return &n;
  return nullptr;
}

const UiNode* UiLayout::raycast(const Vec2& p) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    const Graphic* g = it->graphic;
    // Nodes without a raycast target let the point through to whatever lies beneath.
    if (!g || !g->raycastTarget) continue;
    if (!it->hit(p) || !g->isActiveAndEnabled()) continue;
    // Nodes scaled to zero or mirrored on either axis cannot be hit.
    if (it->scale.x <= 0 || it->scale.y <= 0) continue;
    return &*it;
  }
  return nullptr;
}

}  // namespace bp
