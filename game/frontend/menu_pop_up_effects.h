// MenuPopUpEffects: the entrance and exit of a menu panel. When created it hides the title
// images and the car light; when it starts the two title images fade in over 1 s and, 0.6 s
// later, the panel's buttons rise one after another to local y = -215 (button i after
// (i + 1.2) x 0.2 s, ease out-back) and the car light starts blinking (1 s off, fade in over 1 s,
// 1 s on, fade out over 1 s, for as long as the panel is up).
//
// OnExitAnimation(delay) waits out the exit (the delay, 0.05 s per pop-up object and 0.35 s more
// with a background panel) and then hides the panel's own object. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
}

class MenuPopUpEffects : public bp::Component {
 public:
  /// Optional background panel (adds 0.35 s to the exit).
  bp::GameObject* BG_Panel = nullptr;
  /// The panel's pop-up objects (each adds 0.05 s to the exit; they are not changed).
  std::vector<bp::GameObject*> PopUpObjects;
  /// Buttons that rise into place when the panel starts.
  std::vector<bp::GameObject*> MenuButtons;
  /// Title images; the first two fade in.
  std::vector<bp::Image*> title;
  /// The blinking light over the car.
  bp::Image* lightCar = nullptr;

  /// \name Timings (seconds) and places
  ///@{
  static constexpr float kTitleFade = 1.0f;
  static constexpr float kButtonsAfter = 0.6f;
  static constexpr float kButtonY = -215.0f;
  static constexpr float kButtonTime = 1.0f;
  static constexpr float kButtonStep = 0.2f;
  static constexpr float kButtonOffset = 1.2f;
  static constexpr float kBlinkStep = 1.0f;
  static constexpr float kExitPerObject = 0.05f;
  static constexpr float kExitPanel = 0.35f;
  ///@}

  static void describe(bp::TypeBuilder<MenuPopUpEffects>& t);

  /// Rises the buttons into place, then starts the light blink.
  void ButtonsTwn();
  /// Timed routine: waits out the exit, then hides this object.
  void OnExitAnimation(float _delay);
  /// No effect.
  void OnPanelFade(float) {}
  /// Delay of button `i`'s rise (seconds).
  static float ButtonDelay(int i) { return (static_cast<float>(i) + kButtonOffset) * kButtonStep; }

 protected:
  void awake() override;
  void start() override;

 private:
  bp::Routine Blink();
  bp::Routine Exit(float delay);
  bp::RoutineId blink_ = 0;
};
