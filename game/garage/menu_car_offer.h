// MenuCarOffer: the menu's offer of a free car for one rewarded video, on the menu's offer page.
//
// When its object starts: the watch-video button and invitation show, the success text hides;
// after 1 s a car not yet owned among cars 1 … 19 is drawn (each equally likely) and put on show
// (ShowLockedCar); after 1.2 s its four stat bars run (ActivateChangeGroup), from its place in
// the list. The watch-video button asks the advert scheduler for a rewarded video
// (UnlockCarWithVideoOnWatchVideo); a video that reports true makes the car owned (both car
// strings, as every garage reads them) and the remembered car ("selectedCar"), in one store
// transaction, and shows the success text; a declined video changes nothing and may be asked
// for again. The callback is guarded: a video that closes after the menu has gone does nothing.
//
// With every car 1 … 19 owned there is nothing to offer: the menu does not open the page then
// (StaticVariables::AllCarsUnlocked), and a page opened anyway closes itself at once.
//
// The offer car stands on the menu's stage, where the player's car turns: while the offer is up
// every other car of its list that was showing (the player's car on the turntable, when both use
// the same roster) and the objects of mg_hideWhileShown are hidden, and they show again when it
// closes, unless the offer car was won: then it stays on the stage as the player's car. Cars come
// from CarS or, left empty, script_carRoster (a showroom roster). One per menu scene; main
// thread only.
//
// Scene data names it "displayCars" (its registered type; `baypark types` shows both names).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "game/garage/stat_bar_tween.h"

namespace bp {
class Image;
class Text;
}  // namespace bp
class CarRoster;

class MenuCarOffer : public bp::Component {
 public:
  std::vector<bp::GameObject*> CarS;
  CarRoster* script_carRoster = nullptr;
  bp::GameObject* videoBtn = nullptr;
  bp::GameObject* Text_watchVideo = nullptr;
  bp::GameObject* Text_Congrats = nullptr;
  /// Name of the car on offer (optional).
  bp::Text* mtext_carName = nullptr;
  bp::Image* mImg_barSpeed = nullptr;
  bp::Image* mImg_barBrake = nullptr;
  bp::Image* mImg_barHandling = nullptr;
  bp::Image* mImg_accel = nullptr;
  /// Also hidden while the offer is up (besides the list's other cars).
  std::vector<bp::GameObject*> mg_hideWhileShown;
  /// The car on offer (0 until drawn).
  int num = 0;
  /// Working copy of the "vehicle" string.
  std::string myString;

  static void describe(bp::TypeBuilder<MenuCarOffer>& t);

  /// Draws a car not yet owned among 1 … 19 and shows it.
  void ShowLockedCar();
  /// The offer car's stat bars.
  void ActivateChangeGroup();
  /// The watch-video button.
  void UnlockCarOnWatchVideo();
  void BarInfo(std::string funcName, float value);
  void SpeedBar(float v);
  void BrakeBar(float v);
  void HandleBar(float v);
  void AccelBar(float v);

  /// The cars not yet owned among 1 … last (ascending).
  std::vector<int> lockedCars() const;

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;

 private:
  void unlocked();
  bp::GameObject* car(int index) const;
  std::vector<bp::GameObject*> cars_;
  /// Stat bars of each car, from their tuning (car_stats.h).
  std::vector<StatBars> bars_;
  /// What onEnable hid, to show again.
  std::vector<bp::GameObject*> hidden_;
  /// The offer car was won while the page was up.
  bool won_ = false;
};
