// RectTransform: the rectangle of a UI object inside its parent's rectangle.
//
// Units are canvas units (pixels of the canvas's 1280×720 reference screen); the Canvas
// scales them to real pixels. Anchors are fractions of the parent's rectangle; with equal
// anchors the size is sizeDelta, with spread anchors sizeDelta is added to the anchored span.
// The pivot (fraction of the own rectangle) sits at anchoredPosition from the anchor point.
// The object's transform adds to this: its local position (x, y) moves the rectangle (in canvas
// units, so move tweens move UI objects) and its local scale (x, y) scales the rectangle and
// its children about the pivot. Rotation is not applied to UI rectangles.
//
// Screen rectangles are in pixels from the bottom-left corner, y up, and are computed from the
// parent chain on each call (O(depth)); UiLayout computes all of them in one pass.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class Canvas;

/// Axis-aligned rectangle: lower-left corner and size.
struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool contains(const Vec2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  static void describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
  }

  /// Rectangle on the screen in pixels with every scale of the chain applied.
  Rect screenRect() const;
  /// Size in canvas units, before scaling.
  Vec2 size() const;
  /// The canvas this rectangle belongs to (nearest Canvas up the chain), or nullptr.
  Canvas* canvas() const;
  /// Stretches over the whole parent (anchors 0..1, no offsets).
  void fillParent();
};

/// A node's placement: screen = origin + scale × local. Used by layout code.
struct UiFrame {
  Vec2 origin{0.0f};
  Vec2 scale{1.0f};
  /// The rectangle in local units.
  Rect local;
  Rect screen() const { return {origin + scale * local.min, scale * local.size}; }
};

/// The frame of `obj` given its parent's frame (objects without a RectTransform fill their
/// parent). Applies the object's local position and scale.
UiFrame childFrame(const GameObject& obj, const UiFrame& parent);
/// The same with the object's RectTransform already looked up (nullptr: none).
UiFrame childFrame(const GameObject& obj, const RectTransform* rt, const UiFrame& parent);

}  // namespace bp
