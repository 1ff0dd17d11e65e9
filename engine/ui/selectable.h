// Selectable: the base of the widgets a player presses (Button, Toggle, Slider): whether it is
// interactable and the colour tint of its target graphic per state.
//
// The target graphic (default: the Graphic on the same object) gets `tint` = the state's
// colour × colorMultiplier, reached over fadeDuration seconds of unscaled time. States:
// normal, pressed (a pointer is down on it), disabled (not interactable).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/ui/pointer_handler.h"

namespace bp {

class Graphic;

enum class Transition { None, ColorTint };

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Graphic* targetGraphic = nullptr;
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  /// Seconds (unscaled) to reach a state's tint.
  float fadeDuration = 0.1f;

  static void describe(TypeBuilder<Selectable>& t);

  Selectable();
  ~Selectable() override;
  Selectable(const Selectable&) = delete;
  Selectable& operator=(const Selectable&) = delete;
  /// Whether `s` is a selectable that exists now (of any engine, in any scene): a pointer kept
  /// from an earlier frame may name one destroyed since. Cost: one hash lookup.
  static bool exists(const Selectable* s);

  bool isPressed() const { return pressed_ > 0; }
  /// Interactable and active.
  bool isInteractable() const { return interactable && isActiveAndEnabled(); }
  void setInteractable(bool on) { interactable = on; }
  /// The tint the current state asks for.
  Color stateTint() const;

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

 protected:
  void awake() override;
  void onDisable() override;
  void update() override;

 private:
  int pressed_ = 0;
};

}  // namespace bp

BP_ENUM_NAMES(bp::Transition, {"None", 0}, {"ColorTint", 1});
