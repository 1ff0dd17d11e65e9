// SpriteRenderer: a picture in the world — a textured quad in the object's XY plane facing -Z
// (toward a camera looking down +Z). A Graphic, so tweens fade it and the game sets its
// colour; always blended and unlit, drawn after the opaque world by sortingOrder, then back to
// front. Not hit-tested by the UI (raycastTarget is ignored).
#pragma once

#include <string>

#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"

namespace bp {

class SpriteRenderer : public Graphic {
 public:
  /// Picture relative to the asset folder ("ui/star.png"); "" = plain quad.
  std::string sprite;
  /// World size in metres (x, y).
  Vec2 size{1.0f};
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  static void describe(TypeBuilder<SpriteRenderer>& t) {
    t.inherit<Graphic>()
        .picture("sprite", &SpriteRenderer::sprite,
                 "picture under the assets (\"ui/star.png\"); empty: a plain quad in the colour")
        .field("size", &SpriteRenderer::size, unit::m, "width and height in the world")
        .field("flipX", &SpriteRenderer::flipX, "mirror the picture left to right")
        .field("flipY", &SpriteRenderer::flipY, "mirror the picture top to bottom")
        .field("sortingOrder", &SpriteRenderer::sortingOrder,
               "world sprites and texts with a higher order draw over lower ones");
  }
};

}  // namespace bp
