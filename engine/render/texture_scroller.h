// TextureScroller: slides the "_MainTex" offset of the MeshRenderer on its object (moving road
// marks, conveyor belts, water).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {

class TextureScroller : public Component {
 public:
  /// UV units per second.
  Vec2 speed{0.5f, 0.0f};

  static void describe(TypeBuilder<TextureScroller>& t) {
    t.field("speed", &TextureScroller::speed, unit::per_s,
            "texture repeats the texture slides by per second (x, y)");
  }

 protected:
  void update() override;
};

}  // namespace bp
