// Canvas: the root of a screen-space UI, scaled from a reference resolution to the screen.
//
// Everything below a Canvas is laid out by RectTransforms in canvas units and drawn over the
// cameras in hierarchy order (later siblings on top). Canvases draw in order of sortingOrder,
// then of the live scenes (keep-alive scene first). The scale is the reference resolution
// matched to the screen by width (match 0), by height (match 1) or between (logarithmic blend).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace bp {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280.0f, 720.0f};
  /// 0 = match width, 1 = match height.
  float matchWidthOrHeight = 0.5f;
  /// Scale with the screen (true) or draw canvas units as pixels (false).
  bool scaleWithScreenSize = true;
  int sortingOrder = 0;

  static void describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution, unit::px,
            "screen size the layout is made for; other screens scale from it")
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, unit::fraction,
               "scale by the screen's width (0), height (1) or a blend")
        .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize,
               "false: one canvas unit is one screen pixel")
        .field("sortingOrder", &Canvas::sortingOrder,
               "canvases with a higher order draw over lower ones");
  }

  /// Pixels per canvas unit on a screen of `screen` pixels.
  float scaleFactor(const Vec2& screen) const;
  /// Frame of the canvas itself: the whole screen in canvas units.
  UiFrame rootFrame(const Vec2& screen) const;

 protected:
  void awake() override;
};

}  // namespace bp
