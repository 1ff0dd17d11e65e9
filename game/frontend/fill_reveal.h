// FillReveal: lets a filled image reveal what is drawn over it. Put it with a RectMask2D on a
// child that holds the word's text: every frame the child's rectangle spans the same share of
// its parent as the image's fill amount (horizontal fill from the left), so the text appears
// with the fill. Used by the menu title's words. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
}

class FillReveal : public bp::Component {
 public:
  /// The filled image whose amount the mask follows (normally the parent's).
  bp::Image* source = nullptr;

  static void describe(bp::TypeBuilder<FillReveal>& t);

 protected:
  void lateUpdate() override;
};
