/*
 * Shows one car at a time with its price, owned state and video offer, and carries out its
 * purchase, all from saved preferences. awake fills prices_ first, because the size of that list
 * is the car count start and the later calls hand to CarOwnership. A change of car enters through
 * CarCost, which lets CarUnlockCheck refresh the owned string, panels and video buttons and then
 * counts the price if the car is not owned. AskToBuy reaches BuyVehicle directly or through a
 * question, and BuyVehicle ends by refreshing the same panels and the cash. A car's number is also
 * its index in the price list and the owned string.
 */
#include "game/garage/car_selection_ui_handler.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"
#include "game/gameplay/car_roster.h"
#include "game/garage/buy_confirmation.h"
#include "game/garage/car_ownership.h"
#include "game/garage/garage_run_state.h"
#include "game/garage/stat_bar_tween.h"
#include "game/sound/sound_manager.h"

// Entry 0 of the table is the empty string, so a car number serves as its own index: car 1 gives
// sv_videoCount, car 2 gives sv_videoCount2. The fallback string is static like the keys, so the
// returned reference stays valid after the call. BuyVehicle relies on the empty result to tell
// that a car has no video count.
const std::string& videoCountKey(int car) {
  static const std::string none;
  static const std::array<const std::string*, 10> keys = {&none,
                                                          &StaticVariables::sv_videoCount,
                                                          &StaticVariables::sv_videoCount2,
                                                          &StaticVariables::sv_videoCount3,
                                                          &StaticVariables::sv_videoCount4,
                                                          &StaticVariables::sv_videoCount5,
                                                          &StaticVariables::sv_videoCount6,
                                                          &StaticVariables::sv_videoCount7,
                                                          &StaticVariables::sv_videoCount8,
                                                          &StaticVariables::sv_videoCount9};
  return car >= 1 && car <= 9 ? *keys[static_cast<size_t>(car)] : none;
}

// Binding happens at construction, before awake has filled prices_. Whoever reaches the component
// in between sees carCount() as 0 and a price of 0 for any index.
CarSelectionUIHandler::CarSelectionUIHandler() {
  staticscript.bind(this);
  RouterGarageShop::bindLive(this);
  GarageCashDisplay::bindLive(this);
}

// The quoted names are separate from the C++ identifiers, so renaming a member here does not
// rename its registered field or operation. The four bar operations carry the same names that
// BarInfo accepts as funcName, so the two must stay in step.
void CarSelectionUIHandler::describe(bp::TypeBuilder<CarSelectionUIHandler>& t) {
  t.field("mi_costOfCar", &CarSelectionUIHandler::mi_costOfCar,
          "price of each car; empty: the car list's")
      .field("script_carRoster", &CarSelectionUIHandler::script_carRoster,
             "car list the prices come from when mi_costOfCar is empty")
      .field("mtext_carCost", &CarSelectionUIHandler::mtext_carCost,
             "price of the car on show, counted up; empty for an owned car")
      .field("mtext_playerMoney", &CarSelectionUIHandler::mtext_playerMoney, "player's cash")
      .field("mtext_carName", &CarSelectionUIHandler::mtext_carName,
             "name of the car on show; optional")
      .field("script_select", &CarSelectionUIHandler::script_select,
             "select group, shown for an owned car")
      .field("script_costPanel", &CarSelectionUIHandler::script_costPanel,
             "price panel, shown for a car not owned")
      .field("mg_buyBtn", &CarSelectionUIHandler::mg_buyBtn,
             "buy button, shown for a car not owned")
      .field("script_watchVideo", &CarSelectionUIHandler::script_watchVideo,
             "watch-video group, hidden once every car is owned")
      .field("watchVideoBtn1", &CarSelectionUIHandler::watchVideoBtn1,
             "watch-video button of car 1, shown only while car 1 is on show")
      .field("watchVideoBtn2", &CarSelectionUIHandler::watchVideoBtn2,
             "watch-video button of car 2, shown only while car 2 is on show")
      .field("watchVideoBtn3", &CarSelectionUIHandler::watchVideoBtn3,
             "watch-video button of car 3, shown only while car 3 is on show")
      .field("watchVideoBtn4", &CarSelectionUIHandler::watchVideoBtn4,
             "watch-video button of car 4, shown only while car 4 is on show")
      .field("watchVideoBtn5", &CarSelectionUIHandler::watchVideoBtn5,
             "watch-video button of car 5, shown only while car 5 is on show")
      .field("watchVideoBtn6", &CarSelectionUIHandler::watchVideoBtn6,
             "watch-video button of car 6, shown only while car 6 is on show")
      .field("watchVideoBtn7", &CarSelectionUIHandler::watchVideoBtn7,
             "watch-video button of car 7, shown only while car 7 is on show")
      .field("watchVideoBtn8", &CarSelectionUIHandler::watchVideoBtn8,
             "watch-video button of car 8, shown only while car 8 is on show")
      .field("watchVideoBtn9", &CarSelectionUIHandler::watchVideoBtn9,
             "watch-video button of car 9, shown only while car 9 is on show")
      .field("countText", &CarSelectionUIHandler::countText, "videos still to watch for car 1")
      .field("countText1", &CarSelectionUIHandler::countText1, "videos still to watch for car 2")
      .field("countText2", &CarSelectionUIHandler::countText2, "videos still to watch for car 3")
      .field("countText3", &CarSelectionUIHandler::countText3, "videos still to watch for car 4")
      .field("countText4", &CarSelectionUIHandler::countText4, "videos still to watch for car 5")
      .field("countText5", &CarSelectionUIHandler::countText5, "videos still to watch for car 6")
      .field("countText6", &CarSelectionUIHandler::countText6, "videos still to watch for car 7")
      .field("countText7", &CarSelectionUIHandler::countText7, "videos still to watch for car 8")
      .field("countText8", &CarSelectionUIHandler::countText8, "videos still to watch for car 9")
      .field("mImg_barSpeed", &CarSelectionUIHandler::mImg_barSpeed, "speed bar of the car on show")
      .field("mImg_barBrake", &CarSelectionUIHandler::mImg_barBrake, "brake bar of the car on show")
      .field("mImg_barHandling", &CarSelectionUIHandler::mImg_barHandling,
             "handling bar of the car on show")
      .field("mImg_accel", &CarSelectionUIHandler::mImg_accel,
             "acceleration bar of the car on show")
      .op("CarCost", &CarSelectionUIHandler::CarCost)
      .op("CarUnlockCheck", &CarSelectionUIHandler::CarUnlockCheck)
      .op("BuyVehicle", &CarSelectionUIHandler::BuyVehicle)
      .op("UpdateMoneyText", &CarSelectionUIHandler::UpdateMoneyText)
      .op("SpeedBar", &CarSelectionUIHandler::SpeedBar)
      .op("BrakeBar", &CarSelectionUIHandler::BrakeBar)
      .op("HandleBar", &CarSelectionUIHandler::HandleBar)
      .op("AccelBar", &CarSelectionUIHandler::AccelBar)
      .op("ShowCost", &CarSelectionUIHandler::ShowCost);
}

// Cars count from 1 but the array from 0, so car 1 is entry 0 and car 9 is entry 8. The array is
// rebuilt from the fields on each call and therefore follows a later change to them. Car 0 and
// numbers above 9 give nullptr.
bp::GameObject* CarSelectionUIHandler::watchVideoButton(int car) const {
  const std::array<bp::GameObject*, 9> b = {watchVideoBtn1, watchVideoBtn2, watchVideoBtn3,
                                            watchVideoBtn4, watchVideoBtn5, watchVideoBtn6,
                                            watchVideoBtn7, watchVideoBtn8, watchVideoBtn9};
  return car >= 1 && car <= 9 ? b[static_cast<size_t>(car - 1)] : nullptr;
}

// The field suffix is one behind the car number from car 2 on: car 2 uses countText1 and car 9
// uses countText8. The order of this list is what keeps a count beside the right button.
bp::Text* CarSelectionUIHandler::countTextOf(int car) const {
  const std::array<bp::Text*, 9> t = {countText,  countText1, countText2, countText3, countText4,
                                      countText5, countText6, countText7, countText8};
  return car >= 1 && car <= 9 ? t[static_cast<size_t>(car - 1)] : nullptr;
}

// An index outside the list costs 0 instead of reading past the vector. CarCost can therefore ask
// for any index, and AskToBuy checks the range itself before it compares cash with the price.
int CarSelectionUIHandler::price(int index) const {
  if (index < 0 || index >= static_cast<int>(prices_.size())) return 0;
  return prices_[static_cast<size_t>(index)];
}

// The price list defines how many cars exist for this screen. Leaving a price out shortens the
// count passed to CarOwnership for reading, unlocking and buying.
int CarSelectionUIHandler::carCount() const {
  return static_cast<int>(prices_.size());
}

// The component's own list wins as a whole; the roster is consulted only when that list is empty,
// so the two are not merged car by car. With neither, the list stays empty and the car count is 0.
void CarSelectionUIHandler::awake() {
  prices_ = mi_costOfCar;
  if (prices_.empty() && script_carRoster) prices_ = script_carRoster->prices();
}

void CarSelectionUIHandler::start() {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  const std::string bought =
      prefs ? prefs->getString(StaticVariables::sv_prefVehiclesBought) : std::string();
  // The comparison is with the exact saved text of ten ones, so a shorter or longer string does
  // not count as everything owned. It reads the raw preference, not the string CarOwnership builds
  // further down.
  if (bought == "1111111111") {
    bp::setActive(script_watchVideo, false);
    for (int car = 1; car <= 9; ++car)
      bp::setActive(watchVideoButton(car), false);
  }
  // Each label gets its saved count, or 0 without a preference store; unassigned labels are
  // skipped. BuyVehicle later resets the label of a bought car itself, because this loop runs only
  // at start.
  for (int car = 1; car <= 9; ++car)
    if (bp::Text* t = countTextOf(car))
      t->setText(std::to_string(prefs ? prefs->getInt(videoCountKey(car)) : 0));
  StaticVariables::of(*this).mCurrentScene = e_SCENE_STATE::CarSelection;
  // Without a store the string is "1", which leaves car 0 as the one owned car. carCount() is
  // valid here only because awake has already filled prices_.
  _stringVehicleBought = prefs ? CarOwnership::OwnedString(*prefs, carCount()) : "1";
  UpdateMoneyText();
  if (SoundManager::staticscript) {
    SoundManager::staticscript->CarSelectionPage();
    SoundManager::staticscript->Ambience();
  }
  // CarUnlockCheck repeats this test on each change of car, since it sets the same button again
  // and would otherwise bring it back.
  if (prefs && prefs->getString(StaticVariables::isshareFB) == "true")
    bp::setActive(watchVideoBtn1, false);
}

// The name is set before the owned check so that it changes for owned cars too. CarUnlockCheck
// also switches the panels, so the call is needed for its effects as well as its answer.
void CarSelectionUIHandler::CarCost(int index) {
  if (mtext_carName && script_carRoster) mtext_carName->setText(script_carRoster->nameOf(index));
  if (CarUnlockCheck(index)) return;
  // A count still running from the previous car would write to the same label as the new one, so
  // it is stopped by name first. The name must match the one given to the tween below.
  bp::tween::stopByName(scene(), "CarSelectionUIHandler.CarCost");
  // With prices 0, 5000 and 12000, showing car 2 counts from 5000 to 12000 after a 0.12 s delay.
  // The start is the lower neighbour's price whichever way the player was browsing.
  bp::tween::value(gameObject(), static_cast<float>(index > 0 ? price(index - 1) : 0),
                   static_cast<float>(price(index)),
                   {.duration = 0.5f,
                    .delay = 0.12f,
                    .ease = bp::Ease::Linear,
                    .name = "CarSelectionUIHandler.CarCost"},
                   guard([this](float cost) { ShowCost(cost); }));
}

// Rounding to the nearest whole number lets an in-between value such as 4999.6 read 5000, where a
// plain cast would cut it to 4999. A float holds whole numbers exactly up to 16,777,216, so end
// prices up to that value are shown unchanged.
void CarSelectionUIHandler::ShowCost(float v) {
  if (mtext_carCost) mtext_carCost->setText(std::to_string(static_cast<int>(std::lround(v))));
}

bool CarSelectionUIHandler::CarUnlockCheck(int index) {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  // The string is read afresh on each call, so a purchase made since the last one is seen. Without
  // a store the last copy stays in use.
  if (prefs) _stringVehicleBought = CarOwnership::OwnedString(*prefs, carCount());
  // Car 0 counts as owned whatever the string says. For other cars the character at the index
  // decides: with "1010", car 2 is owned and car 1 is not. An index that is negative or past the
  // end counts as not owned.
  const bool owned =
      index == 0 || (index > 0 && index < static_cast<int>(_stringVehicleBought.size()) &&
                     _stringVehicleBought[static_cast<size_t>(index)] == '1');
  bp::setActive(script_select, owned);
  bp::setActive(script_costPanel, !owned);
  bp::setActive(mg_buyBtn, !owned);
  // One watch-video button at a time: the one of the car on show, while it has videos to go.
  const bool shared = prefs && prefs->getString(StaticVariables::isshareFB) == "true";
  // The loop sets all nine buttons, not just the current one, so the button of the car shown
  // before is switched off. For car 3, not owned and with 2 videos left, button 3 goes on and the
  // others off; an owned car or a count of 0 leaves all nine off.
  for (int car = 1; car <= 9; ++car) {
    const bool offer = car == index && !owned && prefs && prefs->getInt(videoCountKey(car)) > 0 &&
                       !(car == 1 && shared);
    bp::setActive(watchVideoButton(car), offer);
  }
  return owned;
}

// The question is asked only when the purchase could go through for cash. In the other cases, such
// as too little cash, BuyVehicle is called at once and CarOwnership decides the result, which also
// lets a video unlock pass without a question about the price.
void CarSelectionUIHandler::AskToBuy(int index) {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  BuyConfirmation* ask = BuyConfirmation::instance.get();
  const bool canBuy = prefs && index >= 0 && index < carCount() &&
                      !CarOwnership::Owns(*prefs, index) &&
                      prefs->getInt(StaticVariables::sv_iprefMoneyEarned) >= price(index);
  if (!ask || !canBuy) return BuyVehicle(index);
  const std::string name = script_carRoster ? script_carRoster->nameOf(index) : "this car";
  ask->Ask(name, price(index), guard([this, index] { BuyVehicle(index); }));
}

// The video credit chooses between Unlock, which is given no price, and Buy, which is given this
// car's price. Both receive the same extra write.
void CarSelectionUIHandler::BuyVehicle(int index) {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) return;
  const bool credit = GarageRunState::of(*this).videounlock;
  std::vector<bp::PrefWrite> extra;
  // The reset of the video count travels with the purchase instead of being written here, so a
  // purchase that is refused does not clear the count through a separate write. Car 0 and cars
  // above 9 have no key and add nothing.
  if (!videoCountKey(index).empty()) extra.push_back({videoCountKey(index), 0});
  const int count = carCount();
  const CarOwnership::Result r = credit
                                     ? CarOwnership::Unlock(*prefs, index, count, extra)
                                     : CarOwnership::Buy(*prefs, index, price(index), count, extra);
  bp::log::info("---------- showroom: car {} {}: {}", index, credit ? "by video" : "for cash",
                CarOwnership::Describe(r));
  // The button and label change only on Bought; for other results the remaining count stays on
  // screen.
  if (r == CarOwnership::Result::Bought) {
    if (staticscript) bp::setActive(staticscript->watchVideoButton(index), false);
    if (bp::Text* t = countTextOf(index)) t->setText("0");
  }
  // This runs for each result, so panels, buttons and cash match the store even after a refusal.
  // It must follow the purchase, because both calls read the saved values again.
  CarUnlockCheck(index);
  UpdateMoneyText();
}

// The cash is read from the store and not kept in the component, so code that changes it has to
// call this again for the label to follow.
void CarSelectionUIHandler::UpdateMoneyText() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (mtext_playerMoney)
    mtext_playerMoney->setText(
        std::to_string(prefs ? prefs->getInt(StaticVariables::sv_iprefMoneyEarned) : 0));
}

// The component and class name are passed along with funcName, which is expected to be one of the
// four bar operations below.
void CarSelectionUIHandler::BarInfo(std::string funcName, float value) {
  TweenStatBar(*this, "CarSelectionUIHandler", funcName, value);
}

// This and the next three setters take the fill directly, without clamping it; a bar whose image
// is not assigned is skipped.
void CarSelectionUIHandler::SpeedBar(float v) {
  if (mImg_barSpeed) mImg_barSpeed->setFillAmount(v);
}
void CarSelectionUIHandler::BrakeBar(float v) {
  if (mImg_barBrake) mImg_barBrake->setFillAmount(v);
}
void CarSelectionUIHandler::HandleBar(float v) {
  if (mImg_barHandling) mImg_barHandling->setFillAmount(v);
}
void CarSelectionUIHandler::AccelBar(float v) {
  if (mImg_accel) mImg_accel->setFillAmount(v);
}
