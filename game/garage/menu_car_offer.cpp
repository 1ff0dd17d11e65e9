/*
 * Carries the offer from opening to closing: awake settles the car list, onEnable clears the
 * stage, start queues the draw and then the bars, and the video callback records a win. The draw
 * sets num, which the bars, the unlock and the clean-up all read, so it has to come before them.
 * At closing, won_ decides whether the offered car stays and the earlier one remains hidden.
 */
#include "game/garage/menu_car_offer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/ui_input_handler.h"
#include "game/gameplay/car_roster.h"
#include "game/garage/car_ownership.h"
#include "game/garage/car_stats.h"
#include "game/garage/stat_bar_tween.h"
#include "game/monetisation/ad_manager.h"

namespace {

/// The offer's cars: 1 … 19.
constexpr int kLastOfferCar = 19;

}  // namespace

void MenuCarOffer::describe(bp::TypeBuilder<MenuCarOffer>& t) {
  t.field("CarS", &MenuCarOffer::CarS,
          "cars that may be offered, in car order; empty: the car list's")
      .field("script_carRoster", &MenuCarOffer::script_carRoster,
             "car list the cars come from when CarS is empty")
      .field("videoBtn", &MenuCarOffer::videoBtn, "watch-video button that wins the car on offer")
      .field("Text_watchVideo", &MenuCarOffer::Text_watchVideo,
             "invitation shown until the video is watched")
      .field("Text_Congrats", &MenuCarOffer::Text_Congrats,
             "success text shown once the car is won")
      .field("mtext_carName", &MenuCarOffer::mtext_carName, "name of the car on offer; optional")
      .field("mImg_barSpeed", &MenuCarOffer::mImg_barSpeed, "speed bar of the car on offer")
      .field("mImg_barBrake", &MenuCarOffer::mImg_barBrake, "brake bar of the car on offer")
      .field("mImg_barHandling", &MenuCarOffer::mImg_barHandling,
             "handling bar of the car on offer")
      .field("mImg_accel", &MenuCarOffer::mImg_accel, "acceleration bar of the car on offer")
      .field("mg_hideWhileShown", &MenuCarOffer::mg_hideWhileShown,
             "objects hidden while the offer is up (the menu's showcase car)")
      .op("ShowLockedCar", &MenuCarOffer::ShowLockedCar)
      .op("ActivateChangeGroup", &MenuCarOffer::ActivateChangeGroup)
      .op("UnlockCarOnWatchVideo", &MenuCarOffer::UnlockCarOnWatchVideo)
      .op("SpeedBar", &MenuCarOffer::SpeedBar)
      .op("BrakeBar", &MenuCarOffer::BrakeBar)
      .op("HandleBar", &MenuCarOffer::HandleBar)
      .op("AccelBar", &MenuCarOffer::AccelBar);
}

// Gives null for a number outside the list; an entry inside it may be null as well.
bp::GameObject* MenuCarOffer::car(int index) const {
  if (index < 0 || index >= static_cast<int>(cars_.size())) return nullptr;
  return cars_[static_cast<size_t>(index)];
}

// The position in cars_ is the car number, so the search starts at 1 and car 0 is not offered.
// Without a preference store each car in range counts as locked.
std::vector<int> MenuCarOffer::lockedCars() const {
  std::vector<int> out;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  // The smaller of 19 and the last index: 12 entries give 11, 25 entries give 19. An empty list
  // gives -1, so the loop does not run.
  const int last = std::min(kLastOfferCar, static_cast<int>(cars_.size()) - 1);
  for (int i = 1; i <= last; ++i)
    if (!prefs || !CarOwnership::Owns(*prefs, i)) out.push_back(i);
  return out;
}

void MenuCarOffer::awake() {
  cars_ = CarS;
  if (cars_.empty() && script_carRoster) cars_ = script_carRoster->carObjects();
}

void MenuCarOffer::onEnable() {
  hidden_.clear();
  won_ = false;
  // The stage's own car (one of the same cars, or an object listed) makes way for the offer.
  auto hide = [this](bp::GameObject* o) {
    // Objects already hidden are left out, so closing does not switch on something that was not
    // showing. An object in both lists is recorded once, because the first pass has already hidden
    // it.
    if (!o || !o->activeSelf()) return;
    o->setActive(false);
    hidden_.push_back(o);
  };
  for (bp::GameObject* o : mg_hideWhileShown)
    hide(o);
  for (bp::GameObject* o : cars_)
    hide(o);
}

// The offered car is switched off before the hidden objects return, so a car that was on the stage
// and was then drawn ends up showing again.
void MenuCarOffer::onDisable() {
  // A car won here stays on the stage: it is the player's car now.
  if (!won_) bp::setActive(car(num), false);
  for (bp::GameObject* o : hidden_) {
    const bool aCar = std::find(cars_.begin(), cars_.end(), o) != cars_.end();
    // With car 3 on the stage and car 7 won, 3 stays hidden and 7 remains; without the win, 7 goes
    // and 3 returns. Objects that are not cars return either way.
    if (!(won_ && aCar)) o->setActive(true);
  }
  hidden_.clear();
}

void MenuCarOffer::start() {
  bp::setActive(videoBtn, true);
  bp::setActive(Text_watchVideo, true);
  bp::setActive(Text_Congrats, false);
  if (lockedCars().empty()) {
    // Nothing left to offer (the menu does not open the page then).
    bp::log::info("---------- car offer: every car is owned; closing the offer");
    if (MainMenuController::staticscript)
      MainMenuController::staticscript->CloseWatchVideoPage();
    else
      gameObject().setActive(false);
    // Leaving here keeps the draw and the bars from being scheduled for a page that is closing.
    return;
  }
  // The bars follow 0.2 s after the draw because they read the num it sets.
  invoke(&MenuCarOffer::ShowLockedCar, 1.0f);
  invoke(&MenuCarOffer::ActivateChangeGroup, 1.2f);
}

void MenuCarOffer::ShowLockedCar() {
  const std::vector<int> locked = lockedCars();
  if (locked.empty()) return;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  myString = prefs ? StaticVariables::VehiclesUnlocked(*prefs) : StaticVariables::kDefaultCars;
  // The previous offer is hidden while num still points to it; after the next line its number
  // would be lost.
  bp::setActive(car(num), false);
  // The drawn value is a position in locked, so it must stay below the size. With cars 2, 5 and 9
  // locked, range(0, 3) has to yield 0, 1 or 2, and position 1 makes num 5.
  num = locked[static_cast<size_t>(engine().random().range(0, static_cast<int>(locked.size())))];
  bp::setActive(car(num), true);
  if (mtext_carName && script_carRoster) mtext_carName->setText(script_carRoster->nameOf(num));
}

void MenuCarOffer::ActivateChangeGroup() {
  // Worked out on first use and then kept for as long as the number of cars matches.
  if (bars_.size() != cars_.size()) bars_ = statBarsOf(cars_);
  // A number outside the list gets four zero fills instead of reading past the end.
  const StatBars bars = num >= 0 && num < static_cast<int>(bars_.size()) ? bars_[num] : StatBars{};
  BarInfo("SpeedBar", bars.speed);
  BarInfo("BrakeBar", bars.brake);
  BarInfo("HandleBar", bars.handling);
  BarInfo("AccelBar", bars.accel);
}

void MenuCarOffer::UnlockCarOnWatchVideo() {
  if (num < 1) return;  // no car drawn yet
  if (!AdManager::instance) {
    bp::log::info("---------- car offer: no advert scheduler, no video");
    return;
  }
  // The car is not fixed at the tap: unlocked() reads num when the reward arrives.
  AdManager::instance->ShowRewardVideoWithCallback(guard([this](bool rewarded) {
    if (rewarded) unlocked();
  }));
}

void MenuCarOffer::unlocked() {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) return;
  const int count = static_cast<int>(cars_.size());
  // The selected-car entry travels with the unlock, so ownership and selection are stored
  // together.
  const CarOwnership::Result r =
      CarOwnership::Unlock(*prefs, num, count, {{UIInputHandler::kSelectedCarKey, num}});
  bp::log::info("---------- car offer: car {} by video: {}", num, CarOwnership::Describe(r));
  // With another result the button and invitation stay up, and won_ stays false, so closing
  // restores the stage.
  if (r != CarOwnership::Result::Bought) return;
  won_ = true;
  myString = StaticVariables::VehiclesUnlocked(*prefs);
  bp::setActive(videoBtn, false);
  bp::setActive(Text_watchVideo, false);
  bp::setActive(Text_Congrats, true);
}

void MenuCarOffer::BarInfo(std::string funcName, float value) {
  TweenStatBar(*this, "MenuCarOffer", funcName, value);
}

void MenuCarOffer::SpeedBar(float v) {
  if (mImg_barSpeed) mImg_barSpeed->setFillAmount(v);
}
void MenuCarOffer::BrakeBar(float v) {
  if (mImg_barBrake) mImg_barBrake->setFillAmount(v);
}
void MenuCarOffer::HandleBar(float v) {
  if (mImg_barHandling) mImg_barHandling->setFillAmount(v);
}
void MenuCarOffer::AccelBar(float v) {
  if (mImg_accel) mImg_accel->setFillAmount(v);
}
