// CameraHandler: the showroom camera of the showroom garage. It holds the car on show
// (mi_carIndex, 0 with every load of the scene), shows exactly that car object, and on every
// change has the garage interface (CarSelectionUIHandler) show the car's price and stat bars.
// With camera stops (mv_camPosiArray, one per car) it pans along x to the car on show; when the
// pan arrives the car's CarDisplayHandler is told (GoForward) and refreshes the price and
// bars for the car then on show.
//
// Browsing (NextCar / PrevCar) sets the menu state to None first, so a press past either end
// leaves it at None (the buttons' press animation then does not play) until the next step.
// Start-up shows car 0 and pans to its stop (or refreshes at once without stops).
//
// It is the router's showroom in its scene ("NextCar", "PrevCar", "CarSelect", "BuyCar"); the
// video unlocks read its index. Cars come from mt_vehicleArray or, left empty, script_carRoster.
// One per showroom scene; CameraHandler::staticscript points at the live one. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "game/frontend/ui_input_handler.h"
#include "game/garage/stat_bar_tween.h"

class CarRoster;

class CameraHandler : public bp::Component, public RouterShowroom {
 public:
  static inline bp::LiveInstance<CameraHandler> staticscript;

  std::vector<bp::GameObject*> mt_vehicleArray;
  CarRoster* script_carRoster = nullptr;
  /// Camera stops, one per car (only x is used). Left empty, awake makes one per car, from
  /// mv_firstCamStop mv_camStopStep apart.
  std::vector<bp::Vec3> mv_camPosiArray;
  bp::Vec3 mv_firstCamStop{0.0f};
  /// Metres from one car's stop to the next; zero: no stops.
  bp::Vec3 mv_camStopStep{0.0f};
  /// Shown on every car change.
  bp::GameObject* mg_btnChangeGroup = nullptr;
  /// The car on show.
  int mi_carIndex = 0;

  CameraHandler();
  static void describe(bp::TypeBuilder<CameraHandler>& t);

  void NextCar() override;
  void PrevCar() override;
  int CarSelected() const override { return mi_carIndex; }
  /// Shows the change group, menu state CarSelection, the price and the stat bars of the car on
  /// show.
  void ActivateChangeGroup();
  /// Pans the camera along x to the stop of car number `_vehicle`, counted from 1 (0.5 s,
  /// in-out sine); on arrival the car's CarDisplayHandler is told (GoForward). Does not change the
  /// car on show.
  void CameraChangePosition(int _vehicle);
  /// After `delay` seconds, pans to the stop of the car on show.
  bp::Routine CamMoveToNext(float delay);
  /// Completion of the pan: GoForward to the CarDisplayHandler of the car whose stop was reached.
  void PanningComplete(int _vehicle);

  int carCount() const { return static_cast<int>(cars_.size()); }
  bp::GameObject* car(int index) const;

 protected:
  void awake() override;
  void start() override;

 private:
  void step(int delta);
  std::vector<bp::GameObject*> cars_;
  /// Stat bars of each car, from their tuning (car_stats.h).
  std::vector<StatBars> bars_;
};
