/*
 * Size and full-screen requests go to a callback if one is set, otherwise straight into the
 * fields.
 */
#include "engine/render/screen.h"

#include "engine/core/engine.h"

namespace bp {

void Screen::setSize(Vec2 pixels) {
  if (onResizeRequest)
    onResizeRequest(pixels);
  else
    size_ = pixels;
}

void Screen::setFullScreen(bool on) {
  if (onFullScreenRequest)
    onFullScreenRequest(on);
  else
    fullScreen_ = on;
}

void Screen::setSleepTimeout(int value) {
  // Stored even with a callback set, since no update method reports it back.
  sleepTimeout_ = value;
  if (onSleepTimeoutRequest) onSleepTimeoutRequest(value);
}

Vec2 screenSize(const Engine& engine) {
  if (const Screen* s = engine.service<Screen>()) return s->size();
  return {1280.0f, 720.0f};
}

}  // namespace bp
