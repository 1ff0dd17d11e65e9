// ScaleFonts: sizes a screen-space text with the screen. At every interface pass the text on the
// same object gets font size = screen width / ratio (whole units) and is placed at `offset`
// (fractions of the screen size) from its anchor. Use it under a Canvas that draws canvas units
// as pixels (scaleWithScreenSize false), where sizes are screen pixels. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class ScaleFonts : public bp::Component {
 public:
  /// Position of the text as fractions of the screen (x of the width, y of the height).
  bp::Vec2 offset{0.0f};
  /// Screen widths per font size unit.
  float ratio = 10.0f;

  static void describe(bp::TypeBuilder<ScaleFonts>& t) {
    t.field("offset", &ScaleFonts::offset, bp::unit::fraction,
            "place of the text from its anchor, as shares of the screen's width and height")
        .field("ratio", &ScaleFonts::ratio, "font size is the screen width divided by this");
  }

  /// Font size for a screen `width` pixels wide (1080 with the default ratio: 108).
  int FontSizeFor(float width) const;

 protected:
  void lateUpdate() override;
};
