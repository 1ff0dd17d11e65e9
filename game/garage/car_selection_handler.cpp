/*
 * Runs the garage screen around one shared index, the car on show, which lives in StaticVariables.
 * awake settles the lists of cars, prices and bars, and start validates the remembered index
 * before anything is drawn from it. A browse press changes the index, redraws the texts, buttons
 * and bars, and then starts the slide, which blocks further steps until unlockClicksLater reopens
 * them and replays a kept press. Purchases go from AskToBuy through BuyBtnClick to CarOwnership,
 * after which cash and buttons are read back from the store.
 */
#include "game/garage/car_selection_handler.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"
#include "game/gameplay/car_roster.h"
#include "game/gameplay/scene_change.h"
#include "game/garage/buy_confirmation.h"
#include "game/garage/car_ownership.h"
#include "game/garage/car_stats.h"
#include "game/garage/stat_bar_tween.h"
#include "game/monetisation/ad_manager.h"
#include "game/sound/sound_manager.h"

namespace {

// A marker not set in the scene counts as the origin, so the slide still runs.
bp::Vec3 at(bp::GameObject* marker) {
  return marker ? marker->transform().position() : bp::Vec3(0.0f);
}

}  // namespace

// One object answers in four roles: as the live garage, as the router's showroom and shop, and as
// the display that refreshes the cash.
CarSelectionHandler::CarSelectionHandler() {
  Instance.bind(this);
  RouterShowroom::bindLive(this);
  RouterGarageShop::bindLive(this);
  GarageCashDisplay::bindLive(this);
}

// Returns a reference into StaticVariables, so ++index() and index() = 0 change the shared value
// itself; this class holds no copy that could fall out of step.
int& CarSelectionHandler::index() const {
  return StaticVariables::of(*this).carIndex;
}

int CarSelectionHandler::carIndex() const {
  return index();
}

void CarSelectionHandler::describe(bp::TypeBuilder<CarSelectionHandler>& t) {
  t.field("carArray", &CarSelectionHandler::carArray,
          "cars in browsing order; empty: the car list's")
      .field("carCostAry", &CarSelectionHandler::carCostAry,
             "price of each car; empty: the car list's")
      .field("script_carRoster", &CarSelectionHandler::script_carRoster,
             "car list the cars and prices come from when the arrays are empty")
      .field("totalCoinsText", &CarSelectionHandler::totalCoinsText, "player's cash")
      .field("carCostText", &CarSelectionHandler::carCostText, "price of the car on show")
      .field("carNameText", &CarSelectionHandler::carNameText, "name of the car on show; optional")
      .field("prevBtn", &CarSelectionHandler::prevBtn, "previous-car button")
      .field("nextBtn", &CarSelectionHandler::nextBtn, "next-car button")
      .field("selectBtn", &CarSelectionHandler::selectBtn,
             "button that drives the car on show (shown for an owned car)")
      .field("buyBtn", &CarSelectionHandler::buyBtn,
             "button that buys the car on show (shown for a car not owned)")
      .field("ownedBadge", &CarSelectionHandler::ownedBadge, "shown for an owned car; optional")
      .field("pricePanel", &CarSelectionHandler::pricePanel,
             "price panel, shown for a car not owned; optional")
      .field("Pos1", &CarSelectionHandler::Pos1, "where cars arrive from when browsing on")
      .field("Pos2", &CarSelectionHandler::Pos2, "the stage the car on show stands on")
      .field("Pos3", &CarSelectionHandler::Pos3, "where cars leave to when browsing on")
      .field("mImg_barSpeed", &CarSelectionHandler::mImg_barSpeed, "speed bar of the car on show")
      .field("mImg_barBrake", &CarSelectionHandler::mImg_barBrake, "brake bar of the car on show")
      .field("mImg_barHandling", &CarSelectionHandler::mImg_barHandling,
             "handling bar of the car on show")
      .field("mImg_accel", &CarSelectionHandler::mImg_accel, "acceleration bar of the car on show")
      .op("NextBtnClicked", &CarSelectionHandler::NextBtnClicked)
      .op("PrevBtnClicked", &CarSelectionHandler::PrevBtnClicked)
      .op("BuyBtnClick", &CarSelectionHandler::BuyBtnClick)
      .op("SelectBtnClicked", &CarSelectionHandler::SelectBtnClicked)
      .op("BackBtnClicked", &CarSelectionHandler::BackBtnClicked)
      .op("LoadLevelSelection", &CarSelectionHandler::LoadLevelSelection)
      .op("UpdateCoinsText", &CarSelectionHandler::UpdateCoinsText)
      .op("ActivateChangeGroup", &CarSelectionHandler::ActivateChangeGroup)
      .op("SpeedBar", &CarSelectionHandler::SpeedBar)
      .op("BrakeBar", &CarSelectionHandler::BrakeBar)
      .op("HandleBar", &CarSelectionHandler::HandleBar)
      .op("AccelBar", &CarSelectionHandler::AccelBar);
}

bp::GameObject* CarSelectionHandler::car(int index) const {
  if (index < 0 || index >= carCount()) return nullptr;
  return cars_[static_cast<size_t>(index)];
}

// The 0 for a car outside the list means "no price", not "free". Code that spends cash therefore
// checks the size of prices_ itself before it calls this.
int CarSelectionHandler::price(int index) const {
  if (index < 0 || index >= static_cast<int>(prices_.size())) return 0;
  return prices_[static_cast<size_t>(index)];
}

void CarSelectionHandler::awake() {
  cars_ = carArray;
  prices_ = carCostAry;
  // Cars and prices fall back to the roster separately, so a scene may set its own cars and still
  // use the roster's prices. Entry i of each list belongs to the same car.
  if (cars_.empty() && script_carRoster) cars_ = script_carRoster->carObjects();
  if (prices_.empty() && script_carRoster) prices_ = script_carRoster->prices();
  // Built once cars_ is final, because bars_ is read with the same index.
  bars_ = statBarsOf(cars_);
  // With 5 cars and 3 prices, cars 3 and 4 can still be browsed, but their price text reads 0 and
  // BuyBtnClick returns early for them.
  if (prices_.size() < cars_.size()) {
    bp::log::error(
        "scene \"{}\": object \"{}\" field \"carCostAry\": {} prices for {} cars; the cars "
        "without a price cannot be bought",
        scene().name(), gameObject().path(), prices_.size(), cars_.size());
  }
}

void CarSelectionHandler::start() {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  // The menu's car offer is not shown again in this run once the garage has been open.
  StaticVariables::of(*this).canDisplayAd = false;
  // Without a store the garage starts at car 0. The value read may be stale or damaged, so both
  // checks below come before its first use as an index.
  index() = prefs ? prefs->getInt(UIInputHandler::kSelectedCarKey) : 0;
  if (index() < 0 || index() >= carCount()) {
    bp::log::warn("---------- garage: remembered car {} is not one of the {} cars; showing car 0",
                  index(), carCount());
    index() = 0;
  } else if (prefs && !CarOwnership::Owns(*prefs, index())) {
    bp::log::warn("---------- garage: remembered car {} is not owned; showing car 0", index());
    index() = 0;
  }
  // Only the car on show is touched here. The others have to be inactive in the scene, or they
  // would stay visible beside it until browsed.
  bp::setActive(car(index()), true);
  UpdateCoinsText();
  CarUnlockCheck(index());
  if (carNameText && script_carRoster) carNameText->setText(script_carRoster->nameOf(index()));
  if (SoundManager::staticscript) SoundManager::staticscript->CarSelectionPage();
  // The bars of the car on show, whichever it is (a remembered car showed empty bars before).
  if (index() >= 0 && index() < static_cast<int>(bars_.size())) {
    const StatBars& bars = bars_[index()];
    BarInfo("SpeedBar", bars.speed);
    BarInfo("BrakeBar", bars.brake);
    BarInfo("HandleBar", bars.handling);
    BarInfo("AccelBar", bars.accel);
  }
  if (AdManager::instance)
    AdManager::instance->RunActions(PageType::Upgrade, StaticVariables::of(*this).sv_ilevelSelected,
                                    0);
}

// ---- Browsing ---------------------------------------------------------------------------------

void CarSelectionHandler::NextBtnClicked() {
  // During a slide the press is only noted. A later press overwrites it, so next followed by
  // previous leaves just the step back.
  if (!canClick) {
    queuedStep = 1;
    return;
  }
  // In a list of 5 cars this stops at index 4; with an empty list the limit is -1, so index 0 is
  // stopped as well.
  if (index() >= carCount() - 1) return;
  bp::setActive(prevBtn, true);
  ++index();
  showCarText();
  // The index has already moved, so the car leaving the stage is the one before it: going from 2
  // to 3 calls slide(2, 3, true).
  slide(index() - 1, index(), true);
}

void CarSelectionHandler::PrevBtnClicked() {
  if (!canClick) {
    queuedStep = -1;
    return;
  }
  if (index() <= 0) return;
  --index();
  showCarText();
  slide(index() + 1, index(), false);
}

// Expects index() to hold the new car already, since the price, name, buttons and bars are all
// looked up through it.
void CarSelectionHandler::showCarText() {
  if (carCostText) carCostText->setText(std::to_string(price(index())));
  if (carNameText && script_carRoster) carNameText->setText(script_carRoster->nameOf(index()));
  CarUnlockCheck(index());
  ActivateChangeGroup();
}

// Browsing on, the new car runs from Pos1 to Pos2 and the old one from Pos2 to Pos3; browsing
// back, Pos1 and Pos3 change places. The caller must have checked that both indices are in range,
// as a missing car is simply skipped.
void CarSelectionHandler::slide(int from, int to, bool forward) {
  // The car arrives from the side it is browsed from and the one on stage leaves the other
  // way, so the two never cross on the stage.
  if (bp::GameObject* in = car(to)) {
    in->setActive(true);
    // The car may still have a move from an earlier slide; ending it keeps two tweens from pulling
    // it to different places.
    bp::tween::stopAll(*in);
    // Markers give the ground track; each car keeps the height it stands at on its tyres.
    const bp::Vec3 from = at(forward ? Pos1 : Pos3);
    in->transform().setPosition({from.x, in->transform().position().y, from.z});
    // Arrival takes 0.3 + 1.0 = 1.3 s, within the 1.5 s for which presses are held back.
    bp::tween::moveTo(*in, at(Pos2), {.duration = 1.0f, .delay = 0.3f, .axes = bp::Axes::XZ});
  }
  if (bp::GameObject* out = car(from)) {
    bp::tween::stopAll(*out);
    bp::TweenDef leave{.duration = 1.5f, .axes = bp::Axes::XZ};
    // Off stage and out of sight: nothing to draw until it is browsed back.
    leave.onCompleteFn = [out] { out->setActive(false); };
    bp::tween::moveTo(*out, at(forward ? Pos3 : Pos1), leave);
  }
  // Cleared before the routine starts, so that presses are kept from the first moment of the
  // slide.
  canClick = false;
  startRoutine(unlockClicksLater());
}

// The wait equals the 1.5 s the leaving car needs, the longer of the two moves. Change both
// together, or a new step could begin while a car is still on its way out.
bp::Routine CarSelectionHandler::unlockClicksLater() {
  co_await bp::WaitForSeconds{1.5f};
  // Must be set before the replay: otherwise the replayed press would only be queued again, with
  // no slide left to carry it out.
  canClick = true;
  // The queue is emptied before the replay, so one press is carried out once. The replayed step
  // starts its own slide and lock, and presses made during that are queued afresh.
  const int step = std::exchange(queuedStep, 0);
  if (step > 0) NextBtnClicked();
  if (step < 0) PrevBtnClicked();
}

// ---- Owned state, cash and bars -----------------------------------------------------------------

bool CarSelectionHandler::CarUnlockCheck(int) {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Reads the store anew on each call, so a car unlocked elsewhere shows up at the next check.
  // Without a store only car 0 counts as owned.
  vehicleBoughtString = prefs ? CarOwnership::OwnedString(*prefs, carCount()) : "1";
  const bool owned = index() >= 0 && index() < static_cast<int>(vehicleBoughtString.size()) &&
                     vehicleBoughtString[static_cast<size_t>(index())] == '1';
  // Select and badge are the opposite of buy and price panel, so exactly one of the two sets is
  // requested for any car.
  bp::setActive(selectBtn, owned);
  bp::setActive(buyBtn, !owned);
  bp::setActive(ownedBadge, owned);
  bp::setActive(pricePanel, !owned);
  return owned;
}

void CarSelectionHandler::UpdateCoinsText() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (totalCoinsText)
    totalCoinsText->setText(
        std::to_string(prefs ? prefs->getInt(StaticVariables::sv_iprefMoneyEarned) : 0));
}

void CarSelectionHandler::ActivateChangeGroup() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::CarSelection;
  const StatBars bars =
      index() >= 0 && index() < static_cast<int>(bars_.size()) ? bars_[index()] : StatBars{};
  BarInfo("SpeedBar", bars.speed);
  BarInfo("BrakeBar", bars.brake);
  BarInfo("HandleBar", bars.handling);
  BarInfo("AccelBar", bars.accel);
}

void CarSelectionHandler::BarInfo(std::string funcName, float value) {
  // The names passed in match the setters below, which are registered as ops under the same names
  // in describe; renaming one means changing its callers too.
  TweenStatBar(*this, "CarSelectionHandler", funcName, value);
}

void CarSelectionHandler::SpeedBar(float v) {
  if (mImg_barSpeed) mImg_barSpeed->setFillAmount(v);
}
void CarSelectionHandler::BrakeBar(float v) {
  if (mImg_barBrake) mImg_barBrake->setFillAmount(v);
}
void CarSelectionHandler::HandleBar(float v) {
  if (mImg_barHandling) mImg_barHandling->setFillAmount(v);
}
void CarSelectionHandler::AccelBar(float v) {
  if (mImg_accel) mImg_accel->setFillAmount(v);
}

// ---- Buy, select, back --------------------------------------------------------------------------

void CarSelectionHandler::AskToBuy(int index) {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  BuyConfirmation* ask = BuyConfirmation::instance.get();
  // The parameter hides the method index(), hence this->. The question is about the car on show,
  // whatever index the caller passed.
  const int car = this->index();
  // Asks only when the purchase can go through: the car has a price, is not owned, and the cash
  // covers it. With 1000 in cash and a price of 1500 there is no question.
  const bool canBuy = prefs && car >= 0 && car < static_cast<int>(prices_.size()) &&
                      !CarOwnership::Owns(*prefs, car) &&
                      prefs->getInt(StaticVariables::sv_iprefMoneyEarned) >= price(car);
  // Skipping the question does not skip the checks: BuyBtnClick and CarOwnership::Buy run them
  // again, refuse where needed and log the result.
  if (!ask || !canBuy) return BuyVehicle(index);
  const std::string name = script_carRoster ? script_carRoster->nameOf(car) : "this car";
  ask->Ask(name, price(car), guard([this, index] { BuyVehicle(index); }));
}

void CarSelectionHandler::BuyBtnClick(int) {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Keeps a car without a price from being bought for the 0 that price() returns outside the list.
  if (!prefs || index() < 0 || index() >= static_cast<int>(prices_.size())) return;
  const CarOwnership::Result r =
      CarOwnership::Buy(*prefs, index(), price(index()), carCount(),
                        {{StaticVariables::kLatestLevelUnlockedKey, index()}});
  bp::log::info("---------- garage: car {} for {}: {}", index(), price(index()),
                CarOwnership::Describe(r));
  // Done for every result, so after a refusal the display also matches what the store holds.
  UpdateCoinsText();
  CarUnlockCheck(index());
}

void CarSelectionHandler::SelectBtnClicked() {
  queuedStep = 0;  // the garage is left: no browsing after the choice
  // Written in two places: currentVehicleNum for the running game, and the saved key that start
  // reads the next time the garage opens.
  StaticVariables::of(*this).currentVehicleNum = index();
  if (bp::Prefs* prefs = engine().service<bp::Prefs>())
    prefs->setInt(UIInputHandler::kSelectedCarKey, index());
  bp::Engine::DeferSceneChanges wait(engine());
  openSceneThroughLoading(engine(), "LevelSelection");
}

void CarSelectionHandler::BackBtnClicked() {
  // A slide may still be running; a press kept from it would otherwise be replayed during the
  // one-second wait before the menu.
  queuedStep = 0;
  index() = 0;
  startRoutine(backLater());
}

bp::Routine CarSelectionHandler::backLater() {
  co_await bp::WaitForSeconds{1.0f};
  LoadLevelSelection();
}

void CarSelectionHandler::LoadLevelSelection() {
  engine().loadScene(kBackScene);
}
