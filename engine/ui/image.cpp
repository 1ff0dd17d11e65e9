/*
 * Registers Image's fields and its SetFillAmount operation with the type registry, and holds the
 * setter that keeps the fill amount in range.
 */
#include "engine/ui/image.h"

#include <algorithm>

namespace bp {

void Image::describe(TypeBuilder<Image>& t) {
  // Graphic's colour and raycastTarget entries come in through inherit, so only Image's own fields
  // are listed here.
  t.inherit<Graphic>()
      .picture("sprite", &Image::sprite,
               "picture under the assets (\"ui/star.png\"); empty: a plain rectangle in the colour")
      .field("imageType", &Image::type, "Simple shows it whole; Filled shows fillAmount of it")
      .field("fillMethod", &Image::fillMethod,
             "how a Filled image grows: Horizontal, Vertical or Radial (a clock sweep)")
      .field("fillOrigin", &Image::fillOrigin,
             "where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial "
             "0 bottom, 1 right, 2 top, 3 left")
      .field("fillAmount", &Image::fillAmount, unit::fraction, "share of a Filled image shown")
      .field("fillClockwise", &Image::fillClockwise, "a Radial fill sweeps clockwise")
      .field("preserveAspect", &Image::preserveAspect,
             "keep the picture's width to height inside the rectangle")
      .field("cornerRadius", &Image::cornerRadius, unit::px, "rounded corners (0: square)")
      .op("SetFillAmount", &Image::setFillAmount);
}

// Assigning fillAmount directly skips this clamp, so code computing a ratio should come through
// here: 1.3 is stored as 1, -0.2 as 0.
void Image::setFillAmount(float v) {
  fillAmount = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace bp
