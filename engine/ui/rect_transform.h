// RectTransform: the rectangle of a UI object inside its parent's rectangle.
//
// Units are canvas units (pixels of the canvas's 1280×720 reference screen); the Canvas
// scales them to real pixels. Anchors are fractions of the parent's rectangle; with equal
// anchors the size is sizeDelta, with spread anchors sizeDelta is added to the anchored span.
// The pivot (fraction of the own rectangle) sits at anchoredPosition from the anchor point.
// The object's transform adds to this: its local position (x, y) moves the rectangle (in canvas
// units, so move tweens move UI objects) and its local scale (x, y) scales the rectangle and
// its children about the pivot. Its rotation about z (the screen's normal) turns the rectangle
// and its children about the pivot, counter-clockwise for a positive angle; rotations about x
// and y are not drawn. A turned parent turns its children without shearing them: its scale is
// applied along the child's own axes (exact for equal x and y scales, as every UI scale is).
//
// Screen rectangles are in pixels from the bottom-left corner, y up, and are computed from the
// parent chain on each call (O(depth)); UiLayout computes all of them in one pass.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/turn2d.h"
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

/// A node's placement: screen point = origin + turn(scale × local), the turn counter-clockwise
/// by `turn` radians. Used by layout code.
struct UiFrame {
  Vec2 origin{0.0f};
  Vec2 scale{1.0f};
  /// The rectangle in local units.
  Rect local;
  /// Radians counter-clockwise, the sum of the chain's z rotations.
  float turn = 0.0f;
  /// The rectangle in pixels before its turn.
  Rect unturned() const { return {origin + scale * local.min, scale * local.size}; }
  /// The turn that takes unturned() to the screen (about `origin`).
  Turn2D turning() const { return turn == 0.0f ? Turn2D() : Turn2D(turn, origin); }
  /// The axis-aligned box the rectangle covers on the screen (unturned() when not turned).
  Rect screen() const;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};

  static void describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin, unit::fraction,
            "lower-left anchor as a share of the parent's rectangle")
        .field("anchorMax", &RectTransform::anchorMax, unit::fraction,
               "upper-right anchor as a share of the parent's rectangle (equal to anchorMin: fixed "
               "size)")
        .field(
            "pivot", &RectTransform::pivot, unit::fraction,
            "point of the rectangle that sits at the position and that it turns and scales about")
        .field("anchoredPosition", &RectTransform::anchoredPosition, unit::px,
               "pivot's offset from the anchors")
        .field("sizeDelta", &RectTransform::sizeDelta, unit::px,
               "size, or with spread anchors how much larger than the anchors' span");
  }

  /// Rectangle on the screen in pixels with every scale of the chain applied; for a turned
  /// rectangle, the axis-aligned box around it (its centre is the turned rectangle's centre).
  Rect screenRect() const;
  /// The whole placement on the screen: the rectangle before its turn and the turn.
  UiFrame screenFrame() const;
  /// Whether screen point `p` (pixels) lies on the rectangle as drawn, turn included.
  bool screenContains(const Vec2& p) const;
  /// Size in canvas units, before scaling.
  Vec2 size() const;
  /// The canvas this rectangle belongs to (nearest Canvas up the chain), or nullptr.
  Canvas* canvas() const;
  /// Stretches over the whole parent (anchors 0..1, no offsets).
  void fillParent();
};

/// The frame of `obj` given its parent's frame (objects without a RectTransform fill their
/// parent). Applies the object's local position, scale and z rotation.
UiFrame childFrame(const GameObject& obj, const UiFrame& parent);
/// The same with the object's RectTransform already looked up (nullptr: none).
UiFrame childFrame(const GameObject& obj, const RectTransform* rt, const UiFrame& parent);

}  // namespace bp
