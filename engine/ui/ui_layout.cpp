#include "engine/ui/ui_layout.h"

#include <algorithm>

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

void UiLayout::build(const std::vector<Scene*>& scenes, const Vec2& screen) {
  nodes_.clear();
  std::vector<Canvas*> canvases;
  for (Scene* s : scenes)
    for (Canvas* c : s->findComponents<Canvas>()) {
      // A canvas inside another canvas is laid out as part of the outer one.
      const GameObject* p = c->gameObject().parent();
      if (p && p->getComponentInParent<Canvas>()) continue;
      canvases.push_back(c);
    }
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  for (Canvas* c : canvases) {
    const UiFrame root = c->rootFrame(screen);
    GameObject& obj = c->gameObject();
    UiNode n;
    n.object = &obj;
    n.graphic = obj.getComponent<Graphic>();
    n.canvas = c;
    n.screen = root.screen();
    n.scale = root.scale;
    nodes_.push_back(n);
    for (GameObject* ch : obj.children())
      if (ch->activeSelf()) visit(*ch, root, c, false, Rect{});
  }
}

namespace {
Rect intersect(const Rect& a, const Rect& b) {
  const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
  return {lo, glm::max(hi - lo, Vec2(0.0f))};
}
}  // namespace

void UiLayout::visit(GameObject& obj, const UiFrame& parent, const Canvas* canvas, bool clipped,
                     const Rect& clip) {
  const UiFrame f = childFrame(obj, parent);
  UiNode n;
  n.object = &obj;
  n.graphic = obj.getComponent<Graphic>();
  n.canvas = canvas;
  n.screen = f.screen();
  n.scale = f.scale;
  n.clipped = clipped;
  n.clip = clip;
  nodes_.push_back(n);
  Rect childClip = clip;
  bool childClipped = clipped;
  if (const RectMask2D* m = obj.getComponent<RectMask2D>(); m && m->isActiveAndEnabled()) {
    childClip = clipped ? intersect(clip, n.screen) : n.screen;
    childClipped = true;
  }
  for (GameObject* ch : obj.children())
    if (ch->activeSelf()) visit(*ch, f, canvas, childClipped, childClip);
}

const UiNode* UiLayout::find(const GameObject* obj) const {
  for (const UiNode& n : nodes_)
    if (n.object == obj) return &n;
  return nullptr;
}

const UiNode* UiLayout::raycast(const Vec2& p) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    const Graphic* g = it->graphic;
    if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    if (it->scale.x <= 0 || it->scale.y <= 0) continue;
    if (it->clipped && !it->clip.contains(p)) continue;
    if (it->screen.contains(p)) return &*it;
  }
  return nullptr;
}

}  // namespace bp
