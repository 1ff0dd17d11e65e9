// RectMask2D: clips the UI objects below it to its own rectangle, for drawing and for hit
// tests (a swipe pager's pages outside its window are neither seen nor pressed).
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {

class RectMask2D : public Component {
 public:
  static void describe(TypeBuilder<RectMask2D>&) {}
};

}  // namespace bp
