/*
 * Carries a tap through to a credited video: the button's name gives the car number, the advert
 * callback hands it to credit(), and credit() lowers the count and calls the interface's purchase
 * once none remain. The number travels inside the callback, so a later tap on another button
 * cannot redirect the credit.
 */
#include "game/garage/vehicle_video_manager.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/garage/car_selection_ui_handler.h"
#include "game/garage/garage_run_state.h"
#include "game/monetisation/ad_manager.h"

namespace {
const std::string kButtonPrefix = "watchvideotounlock";
}

VehicleVideoManager::VehicleVideoManager() {
  _instance.bind(this, bp::LiveFrom::Created);
}

void VehicleVideoManager::describe(bp::TypeBuilder<VehicleVideoManager>& t) {
  t.op("OnTap", &VehicleVideoManager::OnTap);
}

int VehicleVideoManager::carOfButton(const std::string& name) {
  // The length must match exactly, so a name ending in "10" gives 0 rather than being read by its
  // last digit.
  if (name.size() != kButtonPrefix.size() + 1 ||
      name.compare(0, kButtonPrefix.size(), kButtonPrefix))
    return 0;
  const char c = name.back();
  return c >= '1' && c <= '9' ? c - '0' : 0;
}

void VehicleVideoManager::start() {
  // The run state outlives the scene, so the flag is cleared for each new garage.
  GarageRunState::of(*this).videounlock = false;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get();
  if (!prefs || !ui) return;
  for (int car = 1; car <= 9; ++car)
    if (prefs->getInt(videoCountKey(car)) <= 0)
      if (bp::GameObject* b = ui->watchVideoButton(car)) b->setActive(false);
}

void VehicleVideoManager::OnTap() {
  const int car = carOfButton(gameObject().name());
  if (car == 0) return;
  GarageRunState::of(*this).VideoRewardInt = car;
  if (!AdManager::instance) {
    bp::log::info("---------- showroom: no advert scheduler, no video for car {}", car);
    return;
  }
  bp::Engine* engine = &this->engine();
  AdManager::instance->ShowRewardVideoWithCallback(guard([engine, car](bool rewarded) {
    if (rewarded) credit(*engine, car);
  }));
}

void VehicleVideoManager::credit(bp::Engine& engine, int car) {
  const std::string& key = videoCountKey(car);
  bp::Prefs* prefs = engine.service<bp::Prefs>();
  // An empty key ends the call before car is used as an index into the ten-element count array.
  if (key.empty() || !prefs) return;
  GarageRunState& state = GarageRunState::of(engine);
  const int count = prefs->getInt(key) - 1;
  state.count[static_cast<size_t>(car)] = count;
  CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get();
  if (ui)
    if (bp::Text* t = ui->countTextOf(car)) t->setText(std::to_string(count));
  // From a stored 2, the first video saves 1 and returns here; the second gives 0 and goes on to
  // the purchase.
  if (count > 0) {
    prefs->setInt(key, count);
    return;
  }
  // The last video: the count and the car are written together by the purchase.
  if (!ui) {
    bp::log::error("---------- showroom: car {} earned by video but no garage interface is open",
                   car);
    prefs->setInt(key, count);
    return;
  }
  if (bp::GameObject* b = ui->watchVideoButton(car)) b->setActive(false);
  // Raised around this one call only, so a later cash purchase does not find the video credit
  // still set.
  state.videounlock = true;
  ui->BuyVehicle(car);
  state.videounlock = false;
}
