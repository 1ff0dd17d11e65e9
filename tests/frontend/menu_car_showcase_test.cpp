// The menu's turntable (MenuCarShowcase on "MenuScene"): it shows the player's chosen car, any of
// the car list's, with its trailer, and nothing else of the list; a rig longer than the
// turntable is scaled down and stands with the middle of its wheels over the centre.
#include "game/frontend/menu_car_showcase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/runtime.h"
#include "engine/physics/wheel_collider.h"
#include "game/core/car_catalog.h"
#include "game/gameplay/car_roster.h"
#include "tests/frontend/menu_fixture.h"

namespace bp::test {
namespace {

TEST_F(MenuTest, TheTurntableShowsThePlayersCarOfTheWholeCarList) {
  const CarCatalog list = CarCatalog::read(baypark::defaultAssetDir());
  const int cars = list.count();
  ASSERT_GE(cars, 11) << "the cases below name cars up to 10";
  // The last car is a rig with a trailer (too long for the turntable) or a car alone.
  const bool lastHasTrailer = !list.cars().back().trailer.empty();
  struct Case {
    const char* what;
    int selected;  // -100: no saved choice
    int shows;
    bool scaledDown;
  };
  const Case cases[] = {
      {"no choice yet", -100, 0, false},
      {"the first car", 0, 0, false},
      {"the truck and its trailer", 3, 3, true},
      {"an estate", 6, 6, false},
      {"a lorry with its trailer", 10, 10, true},
      {"the last car", cars - 1, cars - 1, lastHasTrailer},
      {"past the list", cars, 0, false},
      {"below it", -1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    newRun();
    returningPlayer();
    if (c.selected != -100) prefs().setInt("selectedCar", c.selected);
    ASSERT_TRUE(openMenu());
    GameObject* stage = game->find("StageCars");
    ASSERT_NE(stage, nullptr);
    const CarRoster& roster = *stage->getComponent<CarRoster>();
    ASSERT_EQ(roster.count(), cars);
    EXPECT_EQ(stage->getComponent<MenuCarShowcase>()->shown(), c.shows);
    for (int i = 0; i < roster.count(); ++i) {
      const RosterCar& car = roster.cars[static_cast<size_t>(i)];
      EXPECT_EQ(car.car->activeInHierarchy(), i == c.shows) << car.name;
      if (car.trailer && i == c.shows) {
        EXPECT_TRUE(car.trailer->activeInHierarchy()) << car.name << "'s trailer";
      }
    }
    // The front-most and the back-most wheels have the turntable's centre halfway between them.
    GameObject& shown = *roster.cars[static_cast<size_t>(c.shows)].car;
    const Transform& t = shown.transform();
    float front = -1e9f, back = 1e9f;
    for (const WheelCollider* w : shown.getComponentsInChildren<WheelCollider>(true)) {
      const float z = t.inverseTransformPoint(w->gameObject().transform().position()).z;
      front = std::max(front, z);
      back = std::min(back, z);
    }
    const Vec3 middle =
        t.transformPoint({0.0f, 0.0f, 0.5f * (front + back)}) - stage->transform().position();
    EXPECT_LT(glm::length(Vec2(middle.x, middle.z)), 0.1f);
    EXPECT_EQ(t.localScale().x < 0.99f, c.scaledDown) << "scale " << t.localScale().x;
  }
}

}  // namespace
}  // namespace bp::test
