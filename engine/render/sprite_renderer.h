// SpriteRenderer: a picture in the world, a textured quad in the object's XY plane facing -Z
// (toward a camera looking down +Z). Always blended and unlit; sprites are drawn after the
// opaque world, sorted by `sortingOrder` and then back to front.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class SpriteRenderer : public Component {
 public:
  /// Texture name, relative to the asset folder ("ui/star.png"); "" draws a plain quad.
  std::string sprite;
  Color color;
  /// World size in metres (x, y).
  Vec2 size{1.0f};
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  static void describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("size", &SpriteRenderer::size)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingOrder", &SpriteRenderer::sortingOrder);
  }
};

}  // namespace bp
