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

void FBShare::onColliderPress() {
  invoke(&FBShare::UnlockCarOnShow, mf_delay);
}

void FBShare::UnlockCarOnShow() {
  if (auto* prefs = engine().service<bp::Prefs>())
    prefs->setString(StaticVariables::isshareFB, "true");
  CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get();
  CameraHandler* camera = CameraHandler::staticscript.get();
  if (!ui || !camera) {
    bp::log::error("---------- FBShare: no garage interface or camera in this scene");
    return;
  }
  GarageRunState& state = GarageRunState::of(*this);
  state.videounlock = true;
  ui->BuyVehicle(camera->CarSelected());
  state.videounlock = false;
}
