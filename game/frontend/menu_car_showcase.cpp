#include "game/frontend/menu_car_showcase.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"

void MenuCarShowcase::describe(bp::TypeBuilder<MenuCarShowcase>& t) {
  t.field("mg_cars", &MenuCarShowcase::mg_cars).op("ShowCar", &MenuCarShowcase::ShowCar);
}

void MenuCarShowcase::awake() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  ShowCar(prefs ? prefs->getInt("selectedCar") : 0);
}

void MenuCarShowcase::ShowCar(int index) {
  const int count = static_cast<int>(mg_cars.size());
  if (count == 0) return;
  if (index < 0 || index >= count || !mg_cars[static_cast<size_t>(index)]) index = 0;
  for (int i = 0; i < count; ++i)
    if (mg_cars[static_cast<size_t>(i)]) mg_cars[static_cast<size_t>(i)]->setActive(i == index);
  shown_ = index;
}
