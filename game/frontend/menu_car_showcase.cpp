/*
 * Picks the car list in awake, leaves one car active and fits it to the turntable. Fitting waits
 * for start, so ShowCar only records the index until then and start fits the recorded car; later
 * ShowCar calls fit at once. The list and the stands are parallel arrays that share the car index.
 */
#include "game/frontend/menu_car_showcase.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/wheel_collider.h"
#include "engine/store/prefs.h"
#include "game/gameplay/car_roster.h"

void MenuCarShowcase::describe(bp::TypeBuilder<MenuCarShowcase>& t) {
  t.field("mg_cars", &MenuCarShowcase::mg_cars,
          "one car per car index for the turntable; empty: the car list's; only the player's car "
          "shows")
      .field("script_carRoster", &MenuCarShowcase::script_carRoster,
             "car list the turntable shows when mg_cars is empty")
      .field("mf_fitLength", &MenuCarShowcase::mf_fitLength, bp::unit::m,
             "longest rig shown full size (wheel to wheel plus a wheel's width at each end); "
             "longer ones are scaled down; 0: never scale")
      .op("ShowCar", &MenuCarShowcase::ShowCar);
}

void MenuCarShowcase::awake() {
  cars_ = mg_cars;
  if (cars_.empty() && script_carRoster) cars_ = script_carRoster->carObjects();
  stands_.assign(cars_.size(), Stand{});
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  ShowCar(prefs ? prefs->getInt("selectedCar") : 0);
}

void MenuCarShowcase::ShowCar(int index) {
  const int count = static_cast<int>(cars_.size());
  // With an empty list shown_ stays -1, which start tests before fitting.
  if (count == 0) return;
  if (index < 0 || index >= count || !cars_[static_cast<size_t>(index)]) index = 0;
  for (int i = 0; i < count; ++i)
    if (cars_[static_cast<size_t>(i)]) cars_[static_cast<size_t>(i)]->setActive(i == index);
  shown_ = index;
  if (started_) fit(index);
}

void MenuCarShowcase::start() {
  // Every car stands where the roster put it by now.
  started_ = true;
  if (shown_ >= 0) fit(shown_);
}

void MenuCarShowcase::fit(int index) {
  bp::GameObject* car = cars_[static_cast<size_t>(index)];
  Stand& stand = stands_[static_cast<size_t>(index)];
  bp::Transform& t = car->transform();
  // Taken once per car, so each later fit works from the original placement and the scaling does
  // not add up over repeated calls.
  if (!stand.taken) stand = {true, t.localPosition(), t.localScale()};
  // The wheels' span along the car (its own z), trailer included.
  float front = 0.0f, back = 0.0f, radius = 0.0f;
  bool any = false;
  for (const bp::WheelCollider* w : car->getComponentsInChildren<bp::WheelCollider>(true)) {
    // Measured in the car's own space, so a scale set by an earlier fit does not change the span.
    const float z = t.inverseTransformPoint(w->gameObject().transform().position()).z;
    front = any ? std::max(front, z) : z;
    back = any ? std::min(back, z) : z;
    radius = std::max(radius, w->radius);
    any = true;
  }
  if (!any) return;
  // With wheels at 5 and -3 and a radius of 0.5 the length is 8 + 2 = 10; a fit length of 8 then
  // gives k = 0.8.
  const float length = front - back + 4.0f * radius;
  const float k = mf_fitLength > 0.0f && length > mf_fitLength ? mf_fitLength / length : 1.0f;
  // Scaled about the stand's floor, and moved along the car so the middle of the wheels is over
  // the centre.
  const bp::Vec3 along = t.localRotation() * bp::Vec3(0, 0, 1);
  bp::Vec3 p = stand.position;
  p.y *= k;
  t.setLocalScale(stand.scale * k);
  // In the same example at stand scale 1, the middle of the wheels is at 1, so the car moves back
  // by 0.8.
  t.setLocalPosition(p - along * (0.5f * (front + back) * k * stand.scale.z));
}
