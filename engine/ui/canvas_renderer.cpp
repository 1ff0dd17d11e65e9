/*
 * Turns laid-out UI nodes and world-space sprites and texts into painter and batch calls.
 * installRendering() registers two callbacks on the renderer: one builds a new UiLayout on each
 * run and hands it to paint(), the other walks the live scenes and fills a WorldBatch. For each
 * visible node paint() sets clip and turn, then picks paintImage() or paintText() by the graphic's
 * type. The callbacks hold the engine and renderer by reference, so both must outlive the
 * registration.
 */
#include "engine/ui/canvas_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/render/painter2d.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_layout.h"

namespace bp::ui {

namespace {

void paintImage(Image& img, const UiNode& n, Painter2D& painter) {
  QuadDef q;
  q.rect = {n.unturned.min.x, n.unturned.min.y, n.unturned.size.x, n.unturned.size.y};
  q.color = img.drawColor();
  // The smaller axis scale keeps corners circular under uneven scaling: radius 8 at scale (2, 1.5)
  // becomes 12.
  q.cornerRadius = img.cornerRadius * std::min(n.scale.x, n.scale.y);
  q.texture = img.sprite;
  // Fits the picture inside the rectangle and centres it. A 50x50 texture in a 200x100 rectangle
  // gives k = min(4, 2) = 2, so it is drawn 100x100 and moved 50 to the right. A texture size of
  // zero keeps the full rectangle and avoids dividing by zero.
  if (!img.sprite.empty() && img.preserveAspect) {
    const Vec2 ts = painter.textureSize(img.sprite);
    if (ts.x > 0 && ts.y > 0) {
      const float k = std::min(q.rect.z / ts.x, q.rect.w / ts.y);
      const Vec2 s = ts * k;
      q.rect = {q.rect.x + (q.rect.z - s.x) * 0.5f, q.rect.y + (q.rect.w - s.y) * 0.5f, s.x, s.y};
    }
  }
  if (img.type == ImageType::Filled) {
    q.fill = img.fillMethod == FillMethod::Horizontal ? FillKind::Horizontal
             : img.fillMethod == FillMethod::Vertical ? FillKind::Vertical
                                                      : FillKind::Radial;
    q.fillAmount = img.fillAmount;
    q.fillOrigin = img.fillOrigin;
    q.clockwise = img.fillClockwise;
  }
  painter.drawQuad(q);
}

void paintText(Engine& engine, Text& text, const UiNode& n, Painter2D& painter) {
  if (text.text.empty()) return;
  const Font* font = nullptr;
  const TextLayout lay = text.layout(n.scale.y, n.unturned.size, &font);
  if (!font) return;
  (void)engine;
  painter.drawText(lay, *font, {n.unturned.min.x, n.unturned.max().y}, text.drawColor());
}

}  // namespace

void paint(Engine& engine, const UiLayout& layout, Painter2D& painter) {
  for (const UiNode& n : layout.nodes()) {
    if (!n.graphic || !n.graphic->isActiveAndEnabled()) continue;
    if (n.scale.x <= 0 || n.scale.y <= 0) continue;
    // Both branches call setClip(), so one node's clip rectangle cannot carry over to the next
    // node.
    if (n.clipped) {
      const Vec4 clip(n.clip.min.x, n.clip.min.y, n.clip.size.x, n.clip.size.y);
      if (clip.z <= 0 || clip.w <= 0) continue;
      painter.setClip(&clip);
    } else {
      painter.setClip(nullptr);
    }
    painter.setTurn(&n.turn);
    if (auto* img = dynamic_cast<Image*>(n.graphic))
      paintImage(*img, n, painter);
    else if (auto* txt = dynamic_cast<Text*>(n.graphic))
      paintText(engine, *txt, n, painter);
  }
  painter.setTurn(nullptr);
}

void installRendering(Engine& engine, Renderer& renderer) {
  renderer.addOverlayPass([&engine](Painter2D& painter) {
    UiLayout layout;
    layout.build(engine);
    paint(engine, layout, painter);
  });
  renderer.addWorldSource([&engine, &renderer](WorldBatch& batch) {
    for (Scene* s : engine.liveScenes()) {
      for (SpriteRenderer* sp : s->findComponents<SpriteRenderer>()) {
        // Flipping changes only the Vec4 passed to addSprite(), not the model matrix: flipX alone
        // gives (1, 0, -1, 1).
        const Vec2 flip(sp->flipX ? -1.0f : 1.0f, sp->flipY ? -1.0f : 1.0f);
        const Mat4 model = glm::scale(sp->transform().localToWorldMatrix(), Vec3(sp->size, 1.0f));
        batch.addSprite(model, sp->drawColor(), sp->sprite,
                        Vec4(flip.x < 0 ? 1.0f : 0.0f, flip.y < 0 ? 1.0f : 0.0f, flip.x, flip.y),
                        sp->gameObject().layer, sp->sortingOrder);
      }
      for (TextMesh* t : s->findComponents<TextMesh>()) {
        if (t->text.empty()) continue;
        const Font* font = renderer.fonts().get(t->font, t->fontSize);
        if (!font) continue;
        TextLayoutDef def;
        def.alignment = t->alignment;
        def.wrap = false;
        const TextLayout lay = layoutText(font, t->fontSize, t->text, def);
        const int a = static_cast<int>(t->anchor);
        // The anchor value encodes column (a % 3) and row (a / 3) in half steps: 5 gives column 2
        // and row 1, so the origin is (1.0 * width, 0.5 * height).
        const Vec2 origin((a % 3) * 0.5f * lay.size.x, (a / 3) * 0.5f * lay.size.y);
        // Scales the layout so that one line is characterSize tall: size 2 with a line height of
        // 40 gives 0.05. The floor of 1 prevents a division by zero.
        const float k = t->characterSize / std::max(lay.lineHeight, 1.0f);
        batch.addText(t, lay, *font, origin, k, t->transform().localToWorldMatrix(), t->drawColor(),
                      t->gameObject().layer, t->sortingOrder);
      }
    }
  });
}

}  // namespace bp::ui
