// Graphic: the base of every drawn UI widget (Image, Text, ...): a colour with alpha and
// whether pointer presses stop at it. Tweens fade graphics through `color`.
//
// Drawing multiplies `color` by `tint`, which selectables (buttons, toggles, sliders) set for
// their pressed and disabled looks, so game code and tweens own `color` alone.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class Graphic : public Component {
 public:
  /// Tint and opacity (alpha 0 = invisible but still hit-testable if raycastTarget).
  Color color;
  /// When false, presses pass through to what lies beneath.
  bool raycastTarget = true;
  /// Transition tint of a selectable (not scene data); white = none.
  Color tint;

  static void describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color, "colour and opacity it is drawn with")
        .field("raycastTarget", &Graphic::raycastTarget,
               "false: presses pass through to what lies beneath");
  }

  /// The colour it is drawn with: color × tint.
  Color drawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  }
};

}  // namespace bp
