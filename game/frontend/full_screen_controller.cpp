/*
 * Switches to full screen in two steps: awake leaves the mode and schedules the entry, and the
 * entry saves the flag that makes later awakes return early.
 */
#include "game/frontend/full_screen_controller.h"

#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/store/prefs.h"
#include "game/core/player_settings.h"

void FullScreenController::awake() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  bp::Screen* screen = engine().service<bp::Screen>();
  if (!prefs || !screen || prefs->getInt(kEnableFullScreen) != 0) return;
  screen->setFullScreen(false);
  // The flag is saved by the delayed call, so if that never runs, the next awake tries again.
  invoke(&FullScreenController::EnterFullScreen, kSwitchDelay);
}

void FullScreenController::EnterFullScreen() {
  if (bp::Screen* screen = engine().service<bp::Screen>()) screen->setFullScreen(true);
  if (bp::Prefs* prefs = engine().service<bp::Prefs>()) {
    prefs->setInt(kEnableFullScreen, 1);
    prefs->setInt(PlayerSettings::kFullScreen, 1);
  }
}
