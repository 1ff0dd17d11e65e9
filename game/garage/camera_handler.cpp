/*
 * Browses a row of showroom cars: it keeps the car on show active and slides the camera sideways
 * to that car's stop. awake collects the cars, their bars and the stops, on which start and every
 * later step rely. A step swaps the active car, refreshes price and bars through
 * CarSelectionUIHandler and then starts the pan; the end of the pan goes through PanningComplete
 * to the car's CarDisplayHandler. Car indices count from 0, but CameraChangePosition and
 * PanningComplete take car numbers counted from 1.
 */
#include "game/garage/camera_handler.h"

#include "game/garage/car_stats.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/core/static_variables.h"
#include "game/gameplay/car_roster.h"
#include "game/garage/car_display_handler.h"
#include "game/garage/car_selection_ui_handler.h"

CameraHandler::CameraHandler() {
  staticscript.bind(this);
  RouterShowroom::bindLive(this);
}

void CameraHandler::describe(bp::TypeBuilder<CameraHandler>& t) {
  t.field("mt_vehicleArray", &CameraHandler::mt_vehicleArray,
          "cars in showroom order; empty: the car list's")
      .field("script_carRoster", &CameraHandler::script_carRoster,
             "car list the cars come from when mt_vehicleArray is empty")
      .field("mv_camPosiArray", &CameraHandler::mv_camPosiArray, bp::unit::m,
             "camera stop for each car; the camera pans along x to the car on show's stop; "
             "empty: one stop per car, from mv_firstCamStop mv_camStopStep apart")
      .field("mv_firstCamStop", &CameraHandler::mv_firstCamStop, bp::unit::m,
             "camera stop of car 0 when mv_camPosiArray is empty")
      .field("mv_camStopStep", &CameraHandler::mv_camStopStep, bp::unit::m,
             "from one car's camera stop to the next when mv_camPosiArray is empty (0: no stops)")
      .field("mg_btnChangeGroup", &CameraHandler::mg_btnChangeGroup,
             "group of buttons shown on every car change")
      .field("mi_carIndex", &CameraHandler::mi_carIndex, "car on show at start (0: the first)")
      .op("NextCar", &CameraHandler::NextCar)
      .op("PrevCar", &CameraHandler::PrevCar)
      .op("CarSelected", &CameraHandler::CarSelected)
      .op("ActivateChangeGroup", &CameraHandler::ActivateChangeGroup)
      .op("CameraChangePosition", &CameraHandler::CameraChangePosition)
      .op("PanningComplete", &CameraHandler::PanningComplete);
}

bp::GameObject* CameraHandler::car(int index) const {
  if (index < 0 || index >= carCount()) return nullptr;
  return cars_[static_cast<size_t>(index)];
}

// Cars set in the scene win over the roster's, and stops set in the scene are kept as they are.
// Generated stops are evenly spaced: a first stop at x 2 and a step of x 5 give 2, 7 and 12 for
// three cars. The car list is copied here once, so later changes to mt_vehicleArray have no
// effect.
void CameraHandler::awake() {
  cars_ = mt_vehicleArray;
  if (cars_.empty() && script_carRoster) cars_ = script_carRoster->carObjects();
  bars_ = statBarsOf(cars_);
  // Every car of the row answers the pan's arrival (CarDisplayHandler::GoForward).
  for (bp::GameObject* c : cars_)
    if (c && !c->getComponent<CarDisplayHandler>()) c->addComponent<CarDisplayHandler>();
  // The cars stand in a row: a stop for each, however many the car list holds.
  if (mv_camPosiArray.empty() && mv_camStopStep != bp::Vec3(0.0f))
    for (int i = 0; i < carCount(); ++i)
      mv_camPosiArray.push_back(mv_firstCamStop + static_cast<float>(i) * mv_camStopStep);
}

void CameraHandler::start() {
  for (int i = 0; i < carCount(); ++i)
    if (bp::GameObject* c = car(i)) c->setActive(i == mi_carIndex);
  // With a stop for this car, price and bars wait for the end of the pan; without one there is no
  // arrival to trigger them, so they are refreshed at once.
  if (mi_carIndex < static_cast<int>(mv_camPosiArray.size()))
    CameraChangePosition(mi_carIndex + 1);
  else
    ActivateChangeGroup();
}

void CameraHandler::NextCar() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::None;
  if (mi_carIndex >= carCount() - 1) return;
  step(+1);
}

void CameraHandler::PrevCar() {
  StaticVariables::of(*this).enum_MenuState = e_MenuState::None;
  if (mi_carIndex < 1) return;
  step(-1);
}

// NextCar and PrevCar have checked the range, so the new index stays inside the list. The old car
// is looked up before the index moves, because afterwards car() would return the new one.
void CameraHandler::step(int delta) {
  bp::GameObject* was = car(mi_carIndex);
  mi_carIndex += delta;
  if (bp::GameObject* now = car(mi_carIndex)) now->setActive(true);
  if (was) was->setActive(false);
  ActivateChangeGroup();
  // The camera follows the car to its stop.
  if (mi_carIndex < static_cast<int>(mv_camPosiArray.size())) startRoutine(CamMoveToNext(0.0f));
}

void CameraHandler::ActivateChangeGroup() {
  if (mg_btnChangeGroup) mg_btnChangeGroup->setActive(true);
  StaticVariables::of(*this).enum_MenuState = e_MenuState::CarSelection;
  CarSelectionUIHandler* ui = CarSelectionUIHandler::staticscript.get();
  // Without the interface the button group and the menu state are still set; only price and bars
  // are left out.
  if (!ui) return;
  ui->CarCost(mi_carIndex);
  // An index without bars, as with an empty car list, gets default StatBars instead of a read past
  // the end.
  const StatBars bars = mi_carIndex >= 0 && mi_carIndex < static_cast<int>(bars_.size())
                            ? bars_[mi_carIndex]
                            : StatBars{};
  ui->BarInfo("SpeedBar", bars.speed);
  ui->BarInfo("BrakeBar", bars.brake);
  ui->BarInfo("HandleBar", bars.handling);
  ui->BarInfo("AccelBar", bars.accel);
}

void CameraHandler::CameraChangePosition(int _vehicle) {
  if (_vehicle < 1 || _vehicle > static_cast<int>(mv_camPosiArray.size())) {
    bp::log::warn("---------- showroom: no camera stop for car number {} (there are {})", _vehicle,
                  mv_camPosiArray.size());
    return;
  }
  // A pan still under way is dropped first, so two moves never pull on the camera together; the
  // new one begins wherever the camera is now.
  bp::tween::stopByName(scene(), "CameraHandler.pan");
  bp::Vec3 to = transform().position();
  // Car number 3 reads stop 2. Height and depth stay the camera's own.
  to.x = mv_camPosiArray[static_cast<size_t>(_vehicle - 1)].x;
  bp::tween::moveTo(gameObject(), to,
                    {.duration = 0.5f,
                     .ease = bp::Ease::InOutSine,
                     .axes = bp::Axes::X,
                     .name = "CameraHandler.pan",
                     .onCompleteFn = guard([this, _vehicle] { PanningComplete(_vehicle); })});
}

bp::Routine CameraHandler::CamMoveToNext(float delay) {
  if (delay > 0.0f) co_await bp::WaitForSeconds{delay};
  // The index is read after the wait, so a step made meanwhile sends the camera to the newer car.
  CameraChangePosition(mi_carIndex + 1);
}

void CameraHandler::PanningComplete(int _vehicle) {
  if (bp::GameObject* c = car(_vehicle - 1))
    if (CarDisplayHandler* display = c->getComponent<CarDisplayHandler>()) display->GoForward();
}
