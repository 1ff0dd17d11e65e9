/*
 * Turns pointer events into a held state: each press, lift or release edits the list of pressing
 * ids first and then calls refreshLook, which derives tint and scale from isHeld().
 */
#include "game/hud/hold_button.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

void HoldButton::describe(bp::TypeBuilder<HoldButton>& t) {
  t.field("pressedTint", &HoldButton::pressedTint, "colour multiplier of the image while held")
      .field("pressedScale", &HoldButton::pressedScale, "scale while held (1: no change)");
}

void HoldButton::awake() {
  restScale_ = transform().localScale();
}

void HoldButton::onPointerDown(const bp::PointerEvent& e) {
  if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) == pointers_.end())
    pointers_.push_back(e.pointerId);
  refreshLook();
}

void HoldButton::onPointerUp(const bp::PointerEvent& e) {
  std::erase(pointers_, e.pointerId);
  refreshLook();
}

void HoldButton::release() {
  pointers_.clear();
  refreshLook();
}

void HoldButton::onDisable() {
  release();
}

void HoldButton::refreshLook() {
  const bool held = isHeld();
  if (auto* image = gameObject().getComponent<bp::Image>())
    image->tint = held ? pressedTint : bp::Color{};
  const float s = held ? pressedScale : 1.0f;
  // Scaling starts from the size saved in awake, so repeated refreshes do not compound: a second
  // finger leaves it at 0.94, not 0.94 * 0.94.
  transform().setLocalScale({restScale_.x * s, restScale_.y * s, restScale_.z});
}
