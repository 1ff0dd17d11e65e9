/*
 * Moves a material's texture offset by speed times frame time.
 */
#include "engine/render/texture_scroller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace bp {

void TextureScroller::update() {
  MeshRenderer* r = gameObject().getComponent<MeshRenderer>();
  if (!r) return;
  Material& m = r->material();
  Vec2 o = m.textureOffset("_MainTex") + speed * time().deltaTime;
  // Keeps only the fractional part: 1.25 becomes 0.25, -0.25 becomes 0.75.
  o = {o.x - std::floor(o.x), o.y - std::floor(o.y)};
  m.setTextureOffset("_MainTex", o);
}

}  // namespace bp
