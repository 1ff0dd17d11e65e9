/*
 * Derives the canvas's scale and root frame from the screen size.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/font.h"
#include "engine/ui/event_system.h"

namespace bp {

float Canvas::scaleFactor(const Vec2& screen) const {
  if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  const float lw = std::log2(screen.x / referenceResolution.x);
  const float lh = std::log2(screen.y / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes opposite ratios cancel: twice the width and half the height give 1
  // and -1, so match 0.5 yields scale 1.
  return std::exp2(lw + (lh - lw) * m);
}

UiFrame Canvas::rootFrame(const Vec2& screen) const {
  const float s = scaleFactor(screen);
  return {{0.0f, 0.0f}, {s, s}, {{0.0f, 0.0f}, screen / s}};
}

void Canvas::awake() {
  // Asking for the system creates it on first use, so a scene with a canvas has one.
  scene().system<EventSystem>();
}

}  // namespace bp
