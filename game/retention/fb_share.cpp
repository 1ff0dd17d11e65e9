/*
 * Gives away the car on show once, a short delay after a tap. The tap only schedules
 * UnlockCarOnShow; the saved entry read by used() keeps the offer spent across launches, and
 * pending_ blocks repeat taps during the wait.
 */
#include "game/retention/fb_share.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/static_variables.h"
#include "game/garage/camera_handler.h"
#include "game/garage/car_selection_ui_handler.h"
#include "game/garage/garage_run_state.h"

void FBShare::describe(bp::TypeBuilder<FBShare>& t) {
  t.field("mf_delay", &FBShare::mf_delay, bp::unit::s, "wait from the tap to the unlock")
      .op("UnlockCarOnShow", &FBShare::UnlockCarOnShow);
}

bool FBShare::used() const {
  const auto* prefs = engine().service<bp::Prefs>();
  return prefs && prefs->getString(StaticVariables::isshareFB) == "true";
}

void FBShare::start() {
  if (used()) gameObject().setActive(false);
}

void FBShare::onColliderPress() {
  if (pending_ || used()) return;
  pending_ = true;
  invoke(&FBShare::UnlockCarOnShow, mf_delay);
}

void FBShare::UnlockCarOnShow() {
  pending_ = false;
  // One car for the offer: a second unlock would hand out every car on show for nothing.
  if (used()) return;
  CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get();
  CameraHandler* camera = CameraHandler::staticscript.get();
  if (!ui || !camera) {
    bp::log::error("---------- FBShare: no garage interface or camera in this scene");
    return;
  }
  // Stored only after both garage objects are found, so a failed attempt does not use up the
  // offer.
  if (auto* prefs = engine().service<bp::Prefs>())
    prefs->setString(StaticVariables::isshareFB, "true");
  GarageRunState& state = GarageRunState::of(*this);
  // The credit is raised for this one call and lowered right after it. The car is the one selected
  // now, which may differ from the one on show at the tap.
  state.videounlock = true;
  ui->BuyVehicle(camera->CarSelected());
  state.videounlock = false;
  gameObject().setActive(false);
}
