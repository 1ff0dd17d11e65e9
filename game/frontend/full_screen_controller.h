// FullScreenController: the first-run switch to full screen. When created, if the saved entry
// "EnableFullScreen" is 0 (or absent) it leaves full-screen mode, enters it 1 second later and
// saves "EnableFullScreen" = 1; afterwards it changes nothing, so the switch happens once per
// installation and the player's own choice (the settings page, F11) holds from then on. Without
// a screen (a headless run) it does nothing. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

class FullScreenController : public bp::Component {
 public:
  static inline const std::string kEnableFullScreen = "EnableFullScreen";
  static constexpr float kSwitchDelay = 1.0f;

  static void describe(bp::TypeBuilder<FullScreenController>& t) {
    t.op("EnterFullScreen", &FullScreenController::EnterFullScreen);
  }
  /// Enters full screen and saves "EnableFullScreen" = 1 (1 s after a first run's creation).
  void EnterFullScreen();

 protected:
  void awake() override;
};
