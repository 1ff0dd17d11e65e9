/*
 * Each late update stretches the rectangle from its parent's left edge to the source's fill
 * amount, so a fill of 0.4 puts the right anchor at 40 percent.
 */
#include "game/frontend/fill_reveal.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

void FillReveal::describe(bp::TypeBuilder<FillReveal>& t) {
  t.field("source", &FillReveal::source,
          "filled image whose fill amount the text's mask follows (normally the parent's)");
}

void FillReveal::lateUpdate() {
  auto* rect = gameObject().getComponent<bp::RectTransform>();
  if (!rect || !source) return;
  rect->anchorMin = {0.0f, 0.0f};
  rect->anchorMax = {source->fillAmount, 1.0f};
  rect->pivot = {0.0f, 0.5f};
}
