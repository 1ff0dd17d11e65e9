// The garage's cars outside a gameplay scene: a test that wants a real car (the saloon the player
// drives, the truck with its trailer) takes it from the car list, prefabs/player_cars.json, as
// the game does (standRosterCar, game/gameplay/car_roster.h), instead of keeping a copy of its
// own. These are the cars the tests drive by number.
#pragma once

#include "game/gameplay/car_roster.h"

namespace bp::testing {

inline constexpr int kHatch = 0;
inline constexpr int kSaloon = 1;
inline constexpr int kTruck = 3;

}  // namespace bp::testing
