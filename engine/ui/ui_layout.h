// UiLayout: one pass over every active canvas of the live scenes that computes each UI
// object's screen rectangle in drawing order, and the hit test on its result.
//
// Drawing order: canvases by sortingOrder (then keep-alive scene first, then document
// order); inside a canvas depth first, a parent before its children, later siblings on top.
// The layout is a snapshot: rebuild it after moving or changing UI objects. Cost O(objects).
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace bp {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class Scene;

struct UiNode {
  GameObject* object = nullptr;
  /// The first Graphic of the object (nullptr for plain containers).
  Graphic* graphic = nullptr;
  const Canvas* canvas = nullptr;
  /// Screen rectangle in pixels; for a turned node the axis-aligned box around it.
  Rect screen;
  /// The rectangle in pixels before its turn, and the turn that puts it on the screen (none
  /// for most nodes, and then `unturned` equals `screen`). Drawing uses these.
  Rect unturned;
  Turn2D turn;
  /// Pixels per canvas unit of this node (canvas scale × local scales), x and y.
  Vec2 scale{1.0f};
  /// Set below a RectMask2D: only `clip` (screen pixels) of the node is drawn and hit. A turned
  /// mask clips to the axis-aligned box around it.
  bool clipped = false;
  Rect clip;
  /// Whether screen point `p` lies on the node as drawn (turn and clip included).
  bool hit(const Vec2& p) const;
};

class UiLayout {
 public:
  /// Lays out the canvases of `scenes` on a screen of `screen` pixels.
  void build(const std::vector<Scene*>& scenes, const Vec2& screen);
  /// Lays out the canvases of the engine's live scenes on its screen.
  void build(Engine& engine);

  const std::vector<UiNode>& nodes() const { return nodes_; }
  /// Node of `obj`, or nullptr when it is not laid out (inactive, not under a canvas).
  const UiNode* find(const GameObject* obj) const;
  /// Top-most node whose Graphic is an active raycast target under `p` as drawn (a turned
  /// button is hit on its turned rectangle), or nullptr.
  const UiNode* raycast(const Vec2& p) const;

 private:
  void visit(GameObject& obj, const UiFrame& frame, const Canvas* canvas, bool clipped,
             const Rect& clip);
  std::vector<UiNode> nodes_;
};

}  // namespace bp
