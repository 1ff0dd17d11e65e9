/*
 * Turns a press count and the interactable flag into a state tint and blends the target graphic
 * toward it. Pointer events change only the count; update() does the fading, while awake() and
 * onDisable() set the tint at once. Constructor and destructor keep a set of live objects for
 * exists().
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"

namespace bp {

namespace {
// Every selectable that exists (main thread only, as the components are).
std::unordered_set<const Selectable*>& existing() {
  static std::unordered_set<const Selectable*> all;
  return all;
}
}  // namespace

Selectable::Selectable() {
  existing().insert(this);
}

Selectable::~Selectable() {
  existing().erase(this);
}

bool Selectable::exists(const Selectable* s) {
  // Compares the address only and never dereferences it, so a dangling pointer may be passed.
  return s && existing().count(s) > 0;
}

void Selectable::describe(TypeBuilder<Selectable>& t) {
  t.field("interactable", &Selectable::interactable,
          "false: ignores presses and shows disabledColor")
      .field("transition", &Selectable::transition,
             "ColorTint tints targetGraphic by state; None leaves it alone")
      .field("targetGraphic", &Selectable::targetGraphic,
             "graphic tinted by the state colours; empty: the one on this object")
      .field("normalColor", &Selectable::normalColor, "tint at rest")
      .field("highlightedColor", &Selectable::highlightedColor,
             "not used: there is no hover state (at rest, pressed, disabled)")
      .field("pressedColor", &Selectable::pressedColor, "tint while held down")
      .field("disabledColor", &Selectable::disabledColor, "tint while not interactable")
      .field("colorMultiplier", &Selectable::colorMultiplier,
             "state tints are multiplied by this (capped at 1)")
      .field("fadeDuration", &Selectable::fadeDuration, unit::s,
             "time to blend to a new state's tint (unscaled time)")
      .op("SetInteractable", &Selectable::setInteractable);
}

void Selectable::awake() {
  if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
  if (targetGraphic && transition == Transition::ColorTint) targetGraphic->tint = stateTint();
}

void Selectable::onDisable() {
  // The release may not arrive once disabled, so the count is cleared here; a late one stops at 0
  // in onPointerUp().
  pressed_ = 0;
  if (targetGraphic && transition == Transition::ColorTint) targetGraphic->tint = stateTint();
}

Color Selectable::stateTint() const {
  // Disabled wins over pressed, even with a pointer still down.
  const Color c = !interactable ? disabledColor : pressed_ > 0 ? pressedColor : normalColor;
  return {std::min(c.r * colorMultiplier, 1.0f), std::min(c.g * colorMultiplier, 1.0f),
          std::min(c.b * colorMultiplier, 1.0f), std::min(c.a * colorMultiplier, 1.0f)};
}

void Selectable::onPointerDown(const PointerEvent&) {
  // Counts pointers, so with two fingers down, lifting one leaves it pressed.
  if (interactable) ++pressed_;
}

void Selectable::onPointerUp(const PointerEvent&) {
  // A press ignored while not interactable still gets its release; without the floor the count
  // would reach -1 and cancel the next press.
  pressed_ = std::max(pressed_ - 1, 0);
}

void Selectable::update() {
  if (!targetGraphic || transition != Transition::ColorTint) return;
  const Color want = stateTint();
  Color& t = targetGraphic->tint;
  if (t == want) return;
  const float dt = time().unscaledDeltaTime;
  // A zero or negative duration jumps straight to the target and avoids the division.
  const float k = fadeDuration <= 0 ? 1.0f : std::clamp(dt / fadeDuration, 0.0f, 1.0f);
  auto step = [k](float a, float b) {
    const float d = b - a;
    // Each step closes at least a quarter of the gap: from 1 to 0.78 with k = 0.17 gives 0.945.
    // Gaps up to 0.004 snap to the exact target, which lets the equality test above end the fade.
    return std::abs(d) <= 0.004f ? b : a + d * std::max(k, 0.25f);
  };
  t = {step(t.r, want.r), step(t.g, want.g), step(t.b, want.b), step(t.a, want.a)};
}

}  // namespace bp
