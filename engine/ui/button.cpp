/*
 * Sends pointer clicks and the "Click" operation through one interactable check.
 */
#include "engine/ui/button.h"

namespace bp {

void Button::click() {
  if (!isInteractable()) return;
  onClick.invoke(gameObject(), Value{});
}

void Button::onPointerClick(const PointerEvent&) {
  click();
}

}  // namespace bp
