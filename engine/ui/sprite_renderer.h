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
        .field("sprite", &SpriteRenderer::sprite)
        .field("size", &SpriteRenderer::size)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingOrder", &SpriteRenderer::sortingOrder);
  }
};

}  // namespace bp
