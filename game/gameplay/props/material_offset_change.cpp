/*
 * Scrolls a texture by working out its offset afresh from total game time each frame, so uneven
 * frames add no drift: 10 s at speed 0.5 gives 5.
 */
#include "game/gameplay/props/material_offset_change.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

void MaterialOffsetChange::start() {
  rend = gameObject().getComponent<bp::MeshRenderer>();
}

void MaterialOffsetChange::update() {
  const float t = static_cast<float>(time().time);
  if (Xaxis)
    Xoffset = t * scrollSpeed;
  else if (Yaxis)
    Yoffset = DownToTop ? -(t * scrollSpeed) : t * scrollSpeed;
  if (rend) rend->material().setTextureOffset("_MainTex", {Xoffset, Yoffset});
}
