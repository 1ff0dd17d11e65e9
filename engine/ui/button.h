// Button: a selectable that calls its onClick bindings and listeners when clicked (pressed and
// released over it while interactable).
//
//   { "type": "Button", "onClick": [ { "target": "Canvas/Router", "op": "InputRecieved",
//                                      "arg": "Play" } ] }
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_binding.h"

namespace bp {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  static void describe(TypeBuilder<Button>& t) {
    t.inherit<Selectable>()
        .field("onClick", &Button::onClick,
               "calls made when the button is clicked (pressed and released over it)")
        .op("Click", &Button::click);
  }

  /// Calls onClick if the button is interactable and active (as a click would).
  void click();
  void onPointerClick(const PointerEvent& e) override;
};

}  // namespace bp
