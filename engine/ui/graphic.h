// Graphic: the base of every drawn UI widget (Image, Text, ...): a colour with alpha and
// whether pointer presses stop at it. Tweens fade graphics through `color`.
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

  static void describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  }
};

}  // namespace bp
