// CarSelectionUIHandler: the interface half of the showroom garage. The showroom camera
// (CameraHandler) decides which car is on show and asks this component for its price
// (CarCost, which counts up or down from the neighbour's price) and stat bars (BarInfo). It
// shows the cash, the owned state and the remaining video counts of cars 1 … 9, and buys the car
// on show: with cash (the router's "BuyCar"), or free of charge when a finished video count hands
// it the car with the video credit (GarageRunState::videounlock).
//
// Start-up, in this order: the watch-video group is hidden when "sv_prefVehiclesBought" reads
// "1111111111"; the nine counts are shown; the scene state becomes CarSelection; the owned
// string is read and the cash shown; the garage cue and ambience play; the first video button is
// hidden once the share offer has been used.
//
// Ownership and purchases go through CarOwnership: a car owned in either garage (or won on the
// menu's offer) is owned here; a purchase is one store transaction that never leaves negative
// cash and never charges for an owned car. Only the watch-video button of the car on show is
// visible, so a finished count unlocks the car the player is looking at.
//
// Prices come from mi_costOfCar or, left empty, from script_carRoster. One per showroom scene;
// CarSelectionUIHandler::staticscript points at the live one; it is the router's shop there.
// Main thread only.
#pragma once

#include <array>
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

/// Saved key of the remaining videos of video car `car` (1 … 9): "sv_videoCount",
/// "sv_videoCount2" … "sv_videoCount9"; empty for any other car.
const std::string& videoCountKey(int car);

class CarSelectionUIHandler : public bp::Component,
                              public RouterGarageShop,
                              public GarageCashDisplay {
 public:
  static inline bp::LiveInstance<CarSelectionUIHandler> staticscript;

  std::vector<int> mi_costOfCar;
  CarRoster* script_carRoster = nullptr;
  bp::Text* mtext_carCost = nullptr;
  bp::Text* mtext_playerMoney = nullptr;
  /// Name of the car on show (optional).
  bp::Text* mtext_carName = nullptr;
  bp::GameObject* script_select = nullptr;
  bp::GameObject* script_costPanel = nullptr;
  bp::GameObject* mg_buyBtn = nullptr;
  bp::GameObject* script_watchVideo = nullptr;
  bp::GameObject* watchVideoBtn1 = nullptr;
  bp::GameObject* watchVideoBtn2 = nullptr;
  bp::GameObject* watchVideoBtn3 = nullptr;
  bp::GameObject* watchVideoBtn4 = nullptr;
  bp::GameObject* watchVideoBtn5 = nullptr;
  bp::GameObject* watchVideoBtn6 = nullptr;
  bp::GameObject* watchVideoBtn7 = nullptr;
  bp::GameObject* watchVideoBtn8 = nullptr;
  bp::GameObject* watchVideoBtn9 = nullptr;
  /// Remaining videos of cars 1 … 9 (countText for car 1, countText1 for car 2, …).
  bp::Text* countText = nullptr;
  bp::Text* countText1 = nullptr;
  bp::Text* countText2 = nullptr;
  bp::Text* countText3 = nullptr;
  bp::Text* countText4 = nullptr;
  bp::Text* countText5 = nullptr;
  bp::Text* countText6 = nullptr;
  bp::Text* countText7 = nullptr;
  bp::Text* countText8 = nullptr;
  bp::Image* mImg_barSpeed = nullptr;
  bp::Image* mImg_barBrake = nullptr;
  bp::Image* mImg_barHandling = nullptr;
  bp::Image* mImg_accel = nullptr;

  /// Last read copy of the owned cars.
  std::string _stringVehicleBought;

  CarSelectionUIHandler();
  static void describe(bp::TypeBuilder<CarSelectionUIHandler>& t);

  /// Price display of car `index`: nothing for an owned car, else the price counts from the
  /// previous car's (0 for car 0) to this one's in 0.5 s.
  void CarCost(int index);
  /// Owned check of car `index`: select group for an owned car, price panel and buy button
  /// otherwise; only this car's watch-video button shows. True when owned.
  bool CarUnlockCheck(int index);
  /// Buys car `index` with cash, or with the video credit free of charge.
  void BuyVehicle(int index) override;
  /// "Buy <car> for <price>?" first when the scene has a BuyConfirmation and the car can be
  /// bought now; the purchase on Yes.
  void AskToBuy(int index) override;
  /// Animates one stat bar ("SpeedBar", "BrakeBar", "HandleBar", "AccelBar") from 0 to `value`.
  void BarInfo(std::string funcName, float value);
  void UpdateMoneyText() override;
  void SpeedBar(float v);
  void BrakeBar(float v);
  void HandleBar(float v);
  void AccelBar(float v);
  /// Update step of the price count (whole numbers).
  void ShowCost(float v);

  /// Watch-video button and count text of video car `car` (1 … 9), or nullptr.
  bp::GameObject* watchVideoButton(int car) const;
  bp::Text* countTextOf(int car) const;
  /// Price of car `index` (0 outside the list) and the number of cars.
  int price(int index) const;
  int carCount() const;

 protected:
  void awake() override;
  void start() override;

 private:
  std::vector<int> prices_;
};
