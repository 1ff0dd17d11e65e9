// CarSelectionHandler: the car selection garage ("CarSelection") — one car at a time out of the
// scene's row of cars, slid on and off a stage between three markers, with its name, price,
// owned state and four stat bars; buying the car on show with cash earned in play, selecting an
// owned car for play, and going back.
//
// Start-up, in this order: the menu's car offer is switched off for the run; the car on show is
// the saved "selectedCar" (a remembered car outside the list or no longer owned starts the
// garage at car 0, logged); that car is activated; the cash text, the owned check and the name
// are refreshed; the garage jingle plays; at car 0 the bars run to 0.1, 0.125, 0.25 and 0.2; the
// advert scheduler hears the Upgrade page. The price text and the car positions are left as the
// scene set them.
//
// Browsing (NextBtnClicked / PrevBtnClicked) moves one car per press and then slides for 1.5 s;
// a press during the slide is kept (the last one, only one) and carried out as the slide ends,
// so a quick double tap moves two cars instead of losing the second. Presses at either end are
// ignored. The stat bars are a function of the car's place
// in the list (ActivateChangeGroup). Buying goes through CarOwnership (one store transaction;
// never negative cash, never paid twice). Selecting writes currentVehicleNum and "selectedCar"
// and opens "LevelSelection" through the loading screen; back opens the menu after 1 s (the
// harbour levels have entries of their own on the menu and the carousel).
//
// Scene data gives the cars either in carArray / carCostAry or, leaving those empty, through
// script_carRoster (the roster prefab; its names are shown in carNameText). It is also the
// router's showroom and shop in this scene, so the buttons "NextCar", "PrevCar", "BuyCar" and
// "CarSelect" work here as in the showroom. One per garage scene; CarSelectionHandler::Instance
// points at the live one. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/ui_input_handler.h"
#include "game/garage/stat_bar_tween.h"

namespace bp {
class Image;
class Text;
}  // namespace bp
class CarRoster;

class CarSelectionHandler : public bp::Component,
                            public RouterShowroom,
                            public RouterGarageShop,
                            public GarageCashDisplay {
 public:
  static inline bp::LiveInstance<CarSelectionHandler> Instance;

  /// Scene of the back button, opened directly.
  static inline const std::string kBackScene = "MenuScene";

  /// The cars in browsing order; empty: the roster's.
  std::vector<bp::GameObject*> carArray;
  /// Price of each car; empty: the roster's.
  std::vector<int> carCostAry;
  CarRoster* script_carRoster = nullptr;
  bp::Text* totalCoinsText = nullptr;
  bp::Text* carCostText = nullptr;
  /// Name of the car on show (optional).
  bp::Text* carNameText = nullptr;
  bp::GameObject* prevBtn = nullptr;
  bp::GameObject* nextBtn = nullptr;
  bp::GameObject* selectBtn = nullptr;
  bp::GameObject* buyBtn = nullptr;
  /// Shown for an owned car, and the price panel for a car not owned (both optional).
  bp::GameObject* ownedBadge = nullptr;
  bp::GameObject* pricePanel = nullptr;
  /// Entry point (cars arriving on next), the stage, and the exit point.
  bp::GameObject* Pos1 = nullptr;
  bp::GameObject* Pos2 = nullptr;
  bp::GameObject* Pos3 = nullptr;
  bp::Image* mImg_barSpeed = nullptr;
  bp::Image* mImg_barBrake = nullptr;
  bp::Image* mImg_barHandling = nullptr;
  bp::Image* mImg_accel = nullptr;

  /// Last read copy of the owned cars (one character per car).
  std::string vehicleBoughtString;
  /// False for 1.5 s after a browse step.
  bool canClick = true;
  /// The browse press kept for the end of the slide: +1 next, -1 previous, 0 none.
  int queuedStep = 0;

  CarSelectionHandler();
  static void describe(bp::TypeBuilder<CarSelectionHandler>& t);

  // ---- Buttons ---------------------------------------------------------------------------
  void NextBtnClicked();
  void PrevBtnClicked();
  /// Buys the car on show when the cash covers its price; the argument is ignored.
  void BuyBtnClick(int index);
  /// Drives the car on show: currentVehicleNum, "selectedCar", then "LevelSelection".
  void SelectBtnClicked();
  /// carIndex := 0; the menu after 1 s.
  void BackBtnClicked();
  /// Opens the back button's scene, the menu (the scenes' name for the delayed call).
  void LoadLevelSelection();

  // ---- Display ---------------------------------------------------------------------------
  /// Owned check of the car on show (the argument is ignored); true when owned.
  bool CarUnlockCheck(int index);
  bool CheckCarPurchased(int index) { return CarUnlockCheck(index); }
  void UpdateCoinsText();
  /// Menu state CarSelection and the stat bars of the car on show.
  void ActivateChangeGroup();
  /// Animates one bar ("SpeedBar", "BrakeBar", "HandleBar", "AccelBar") from 0 to `value`.
  void BarInfo(std::string funcName, float value);
  void SpeedBar(float v);
  void BrakeBar(float v);
  void HandleBar(float v);
  void AccelBar(float v);

  /// The car on show, from 0 (StaticVariables::carIndex: it outlives the scene, and every
  /// start-up replaces it with "selectedCar").
  int carIndex() const;
  /// Number of cars in the garage.
  int carCount() const { return static_cast<int>(cars_.size()); }
  /// The car object of `index`, or nullptr.
  bp::GameObject* car(int index) const;
  /// Price of car `index` (0 outside the list).
  int price(int index) const;

  // RouterShowroom / RouterGarageShop.
  int CarSelected() const override { return carIndex(); }
  void NextCar() override { NextBtnClicked(); }
  void PrevCar() override { PrevBtnClicked(); }
  void BuyVehicle(int index) override { BuyBtnClick(index); }
  /// "Buy <car> for <price>?" first when the scene has a BuyConfirmation and the car can be
  /// bought now; the purchase on Yes.
  void AskToBuy(int index) override;
  // GarageCashDisplay (the menu's coin grant while the garage is open).
  void UpdateMoneyText() override { UpdateCoinsText(); }

 protected:
  void awake() override;
  void start() override;

 private:
  bp::Routine unlockClicksLater();
  bp::Routine backLater();
  void showCarText();
  void slide(int from, int to, bool forward);

  int& index() const;
  std::vector<bp::GameObject*> cars_;
  /// Stat bars of each car, from their tuning (car_stats.h).
  std::vector<StatBars> bars_;
  std::vector<int> prices_;
};
