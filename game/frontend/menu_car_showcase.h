// MenuCarShowcase: the player's car on the menu's turntable. Its cars are the game's car list,
// script_carRoster (the menu's showroom roster, prefabs/player_cars.json), or mg_cars when that
// is set (one object per car, in car order). It shows the one the player last chose
// ("selectedCar", car 0 when absent or out of range) and hides the others. The turn itself is a
// TweenPlayer on the cars' parent, which stands at the turntable's centre.
//
// A long vehicle is fitted to the turntable once the scene has started: the rig (a truck and the
// trailer it carries as a child) is moved along its length so that the middle of its wheels is
// over the centre, and scaled down when it is longer than mf_fitLength. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class CarRoster;

class MenuCarShowcase : public bp::Component {
 public:
  /// One object per car, car index order; empty: the roster's cars.
  std::vector<bp::GameObject*> mg_cars;
  /// The car list the turntable shows when mg_cars is empty.
  CarRoster* script_carRoster = nullptr;
  /// Longest rig shown full size (metres, front wheels to rear wheels plus a wheel's width at
  /// each end); 0 never scales.
  float mf_fitLength = 0.0f;

  static void describe(bp::TypeBuilder<MenuCarShowcase>& t);

  /// Shows car `index` (car 0 when there is no such car) and hides the others.
  void ShowCar(int index);
  /// The car on show, or -1 when there is none.
  int shown() const { return shown_; }

 protected:
  void awake() override;
  void start() override;

 private:
  /// Centres and scales car `index` on the turntable (from where it first stood).
  void fit(int index);
  std::vector<bp::GameObject*> cars_;
  /// Where each car stood and its scale before it was first fitted.
  struct Stand {
    bool taken = false;
    bp::Vec3 position{0.0f}, scale{1.0f};
  };
  std::vector<Stand> stands_;
  bool started_ = false;
  int shown_ = -1;
};
