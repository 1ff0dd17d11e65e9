// CarRoster: the game's cars in one place — the car objects in garage order (the list index is
// the car number the garage, the level scripts and the saved progress use), each car's trailer,
// price and name. The roster lives in one prefab, prefabs/player_cars.json, which every
// scene that shows or drives the cars includes once:
//
//   { "prefab": "prefabs/player_cars.json", "name": "Cars", "position": [0, 0.1, -60] }
//
// Adding a car means adding its object and one entry of "cars" to that prefab; the level
// controller (GameManager.script_carRoster), the garages and the menu's car offer read the list
// from the roster.
//
// Scene data: "cars": [ { "name": "Truck", "car": "Truck", "trailer": "TruckTrailer",
// "price": 4500, "heavy": true }, ... ] with paths relative to the prefab's root. Every car must
// carry a CarController; a bad entry fails the load naming the entry and what is wrong.
//
// Showroom use: with mb_showroom set (garage and menu scenes) the roster turns its cars into
// display pieces when it awakes — rigid bodies kinematic, driving and wheel components off, each
// trailer made a child of its car so it follows the car's moves — and stands every car at the
// roster's own position (or in a row, mv_showroomStep apart). The roster never changes which car
// is active. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

/// One car of the roster.
struct RosterCar {
  /// Shown in the garage ("Hatch").
  std::string name;
  bp::GameObject* car = nullptr;
  /// The trailer pulled by the car, or nullptr.
  bp::GameObject* trailer = nullptr;
  /// Price in cash (0 for the starting car).
  int price = 0;
  /// A heavy vehicle (bus, lorry, truck with trailer): the sinking bridge counts on these, and
  /// they park in the bays of the truck levels.
  bool heavy = false;
};
using RosterCarList = std::vector<RosterCar>;

template <>
struct bp::FieldCodec<RosterCarList> {
  static std::string read(const nlohmann::json& j, RosterCarList& out, bp::FieldContext& ctx);
};
template <>
struct bp::FieldText<RosterCar> {
  static std::string kind(const bp::TypeRegistry&) {
    return "car {name, car, trailer, price, heavy}";
  }
  static std::string text(const RosterCar& c) { return "\"" + c.name + "\""; }
};

class CarRoster : public bp::Component {
 public:
  /// The cars in garage order.
  RosterCarList cars;
  /// Garage and menu scenes: the cars are display pieces standing at the roster's position.
  bool mb_showroom = false;
  /// Showroom pieces: car i stands i steps from the roster's position (metres, world axes);
  /// zero puts every car on the same spot.
  bp::Vec3 mv_showroomStep{0.0f};

  static void describe(bp::TypeBuilder<CarRoster>& t);

  int count() const { return static_cast<int>(cars.size()); }
  /// The car objects, in order.
  std::vector<bp::GameObject*> carObjects() const;
  /// The trailers, in car order (nullptr for a car without one).
  std::vector<bp::GameObject*> trailerObjects() const;
  /// The prices, in car order.
  std::vector<int> prices() const;
  /// Name of car `index`, or "" outside the list.
  std::string nameOf(int index) const;

 protected:
  void awake() override;

 private:
  void makeDisplayPiece(RosterCar& c, const bp::Vec3& stand);
};

namespace bp {
class Engine;
class Scene;
}  // namespace bp

/// A car of the list outside a gameplay scene (a test's or benchmark's car): instantiates a fresh
/// car list into `scene` and stands car `index` at `pos` turned by `rot`, active, its trailer
/// hitched behind it as the list places it (every other car stays inactive). Inputs come from
/// code (readInput off). Each call takes the car from a list of its own, so two of the same car
/// may stand side by side. The engine must know every type the game registers. Throws
/// std::out_of_range for a car not in the list, bp::SceneError for a list that does not load.
RosterCar standRosterCar(bp::Engine& engine, bp::Scene& scene, int index, bp::Vec3 pos,
                         bp::Quat rot = bp::Quat(1, 0, 0, 0));
