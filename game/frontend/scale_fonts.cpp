/*
 * Recomputes a text's size and place from the current screen size at every late update, so a
 * change of screen size is followed without any event.
 */
#include "game/frontend/scale_fonts.h"

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

int ScaleFonts::FontSizeFor(float width) const {
  // A zero or negative ratio gives size 0 instead of dividing by it. The cast drops the fraction:
  // 1085 / 10 gives 108.
  if (ratio <= 0.0f) return 0;
  return static_cast<int>(width / ratio);
}

void ScaleFonts::lateUpdate() {
  bp::Text* text = gameObject().getComponent<bp::Text>();
  if (!text) return;
  const bp::Vec2 screen = bp::screenSize(engine());
  text->fontSize = FontSizeFor(screen.x);
  if (auto* rect = gameObject().getComponent<bp::RectTransform>())
    rect->anchoredPosition = {offset.x * screen.x, offset.y * screen.y};
}
