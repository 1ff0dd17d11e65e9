#include "engine/ui/image.h"

#include <algorithm>

namespace bp {

void Image::describe(TypeBuilder<Image>& t) {
  t.inherit<Graphic>()
      .field("sprite", &Image::sprite)
      .field("imageType", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillAmount", &Image::fillAmount)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect)
      .field("cornerRadius", &Image::cornerRadius)
      .op("SetFillAmount", &Image::setFillAmount);
}

void Image::setFillAmount(float v) {
  fillAmount = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace bp
