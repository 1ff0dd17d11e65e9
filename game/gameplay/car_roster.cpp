/*
 * Loads the car list from scene data and puts its cars on show or on the road. Reading a list
 * happens in two stages: plain values are checked and stored at once, while the car and trailer
 * references are queued and filled in by callbacks once their paths are resolved. In a showroom
 * scene, waking then turns each listed car into a standing display piece. Outside such scenes, a
 * single car can be taken from a freshly instantiated list and stood at a chosen pose together
 * with its trailer.
 */
#include "game/gameplay/car_roster.h"

#include <fmt/format.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/car_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/vehicle/car_controller.h"

namespace {

// Returns an error text, or an empty string when nothing is wrong. An optional key that is absent
// or null also gives an empty string, and `done` is then not queued, so the caller's field keeps
// its default.
std::string readRef(const nlohmann::json& e, const char* key, size_t i, bp::FieldContext& ctx,
                    bool required, std::function<std::string(bp::GameObject*)> done) {
  if (!e.contains(key)) {
    if (required) return fmt::format("car {}: no \"{}\"", i, key);
    return {};
  }
  std::string path;
  bool isNull = false;
  if (std::string err = bp::readPathJson(e[key], path, isNull); !err.empty())
    return fmt::format("car {}: \"{}\": {}", i, key, err);
  if (isNull) return required ? fmt::format("car {}: \"{}\" is empty", i, key) : std::string();
  ctx.defer(path, std::move(done));
  return {};
}

}  // namespace

// The queued callbacks refer to `out` and index into it, so the list must stay alive and keep its
// entries in place until the deferred references have been resolved.
std::string bp::FieldCodec<RosterCarList>::read(const nlohmann::json& j, RosterCarList& out,
                                                bp::FieldContext& ctx) {
  out.clear();
  if (!j.is_array()) return "expected a list of cars";
  // Sizing the list once, after the clear, gives each entry its defaults, so a car without "heavy"
  // or "trailer" ends up with false and nullptr even when the list held other cars before.
  out.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& e = j[i];
    if (!e.is_object())
      return fmt::format("car {}: expected {{\"name\", \"car\", \"trailer\", \"price\"}}", i);
    // Rejecting unknown keys catches typing errors in optional ones: a misspelt "trailer" would
    // otherwise load quietly as a car with no trailer.
    for (const auto& [key, value] : e.items())
      if (key != "name" && key != "car" && key != "trailer" && key != "price" && key != "heavy")
        return fmt::format("car {}: unknown key \"{}\" (name, car, trailer, price, heavy)", i, key);
    RosterCar& c = out[i];
    if (!e.contains("name")) return fmt::format("car {}: no \"name\"", i);
    if (std::string err = bp::readJson(e["name"], c.name); !err.empty())
      return fmt::format("car {}: \"name\": {}", i, err);
    if (!e.contains("price")) return fmt::format("car {}: no \"price\"", i);
    if (std::string err = bp::readJson(e["price"], c.price); !err.empty())
      return fmt::format("car {}: \"price\": {}", i, err);
    if (c.price < 0) return fmt::format("car {}: \"price\" {} is below 0", i, c.price);
    if (e.contains("heavy"))
      if (std::string err = bp::readJson(e["heavy"], c.heavy); !err.empty())
        return fmt::format("car {}: \"heavy\": {}", i, err);
    // The name has been read by now, so the callback can quote it when the path leads nowhere or
    // to an object that cannot be driven.
    std::string err = readRef(e, "car", i, ctx, true, [&out, i](bp::GameObject* o) -> std::string {
      if (!o) return fmt::format("car {} (\"{}\"): no object at that path", i, out[i].name);
      if (!o->getComponent<bp::CarController>())
        return fmt::format("car {} (\"{}\"): the object has no CarController", i, out[i].name);
      out[i].car = o;
      return {};
    });
    if (!err.empty()) return err;
    err = readRef(e, "trailer", i, ctx, false, [&out, i](bp::GameObject* o) -> std::string {
      if (!o) return fmt::format("car {} (\"{}\"): no trailer at that path", i, out[i].name);
      out[i].trailer = o;
      return {};
    });
    if (!err.empty()) return err;
  }
  return {};
}

void CarRoster::describe(bp::TypeBuilder<CarRoster>& t) {
  t.field("cars", &CarRoster::cars,
          "the cars in garage order, each with its price, trailer and driving parts")
      .field(
          "mb_showroom", &CarRoster::mb_showroom,
          "garage and menu scenes: the cars are display pieces standing at the roster's position")
      .field(
          "mv_showroomStep", &CarRoster::mv_showroomStep, bp::unit::m,
          "display pieces: car i stands i steps from the roster's position (0: all on one spot)");
}

std::vector<bp::GameObject*> CarRoster::carObjects() const {
  std::vector<bp::GameObject*> out;
  for (const RosterCar& c : cars)
    out.push_back(c.car);
  return out;
}

// Cars without a trailer still add their nullptr, which keeps this list in step with the car
// indices.
std::vector<bp::GameObject*> CarRoster::trailerObjects() const {
  std::vector<bp::GameObject*> out;
  for (const RosterCar& c : cars)
    out.push_back(c.trailer);
  return out;
}

std::vector<int> CarRoster::prices() const {
  std::vector<int> out;
  for (const RosterCar& c : cars)
    out.push_back(c.price);
  return out;
}

std::string CarRoster::nameOf(int index) const {
  if (index < 0 || index >= count()) return {};
  return cars[static_cast<size_t>(index)].name;
}

void CarRoster::awake() {
  if (!mb_showroom) return;
  // The step is added in world axes and is not turned with the roster: with a step of (3, 0, 0),
  // car 2 stands 6 m along world x from the roster.
  for (size_t i = 0; i < cars.size(); ++i)
    makeDisplayPiece(cars[i], transform().position() + static_cast<float>(i) * mv_showroomStep);
}

// The order matters: the trailer is attached before the car moves so that it comes along, and the
// height is corrected only after the move, because the wheel positions are read in world space. An
// entry without a car is skipped.
void CarRoster::makeDisplayPiece(RosterCar& c, const bp::Vec3& stand) {
  if (!c.car) return;
  bp::GameObject& car = *c.car;
  // The trailer keeps its place behind the car and moves with it from now on.
  if (c.trailer) {
    c.trailer->setParent(&car, true);
    c.trailer->setActive(true);  // shown and hidden with its car from now on
  }
  car.transform().setPositionAndRotation(stand, transform().rotation());
  // Stand the car on its tyres: the lowest wheel touches the stand's height.
  float lowest = stand.y;
  bool wheels = false;
  for (bp::WheelCollider* w : car.getComponentsInChildren<bp::WheelCollider>(true)) {
    const float bottom = w->gameObject().transform().position().y - w->radius;
    // The first wheel replaces the starting value instead of being compared with it, so a car
    // whose wheels all hang above the stand is lowered too. With the stand at 0.1 and the lowest
    // wheel bottom at 0.3, the car moves down by 0.2; with a bottom at 0.05 it moves up by 0.05. A
    // car without wheels stays where it was put.
    lowest = wheels ? std::min(lowest, bottom) : bottom;
    wheels = true;
  }
  if (wheels)
    car.transform().setPosition(car.transform().position() + bp::Vec3(0, stand.y - lowest, 0));
  for (bp::Component* comp : car.getComponentsInChildren<bp::Component>(true)) {
    // Bodies stay enabled but become kinematic and lose gravity, so that the piece holds its pose
    // instead of falling.
    if (auto* body = dynamic_cast<bp::RigidBody*>(comp)) {
      body->setKinematic(true);
      body->setUseGravity(false);
      continue;
    }
    // Only meshes, car models and colliders other than wheels stay enabled; all else on the car
    // and its attached trailer is switched off, so a new component that must work in the showroom
    // has to be let through here.
    const bool look = dynamic_cast<bp::MeshRenderer*>(comp) || dynamic_cast<bp::CarModel*>(comp);
    const bool shape = dynamic_cast<bp::Collider*>(comp) && !dynamic_cast<bp::WheelCollider*>(comp);
    if (!look && !shape) comp->setEnabled(false);
  }
}

RosterCar standRosterCar(bp::Engine& engine, bp::Scene& scene, int index, bp::Vec3 pos,
                         bp::Quat rot) {
  bp::GameObject& list = bp::SceneLoader(engine).instantiate(scene, "prefabs/player_cars.json");
  // The entry is copied, but its pointers still refer to the objects just instantiated. A negative
  // index turns into a huge unsigned one, so at() throws for it as well.
  const RosterCar entry = list.getComponent<CarRoster>()->cars.at(static_cast<size_t>(index));
  bp::GameObject& car = *entry.car;
  if (bp::GameObject* trailer = entry.trailer) {
    // The trailer's pose relative to the car has to be measured before the car is moved. A trailer
    // 6 m behind, at local (0, 0, -6), with the car sent to (10, 0, 0) and turned 90 degrees about
    // the vertical, lands at (4, 0, 0), turned by the same amount.
    const bp::Vec3 behind = car.transform().inverseTransformPoint(trailer->transform().position());
    const bp::Quat turn =
        glm::inverse(car.transform().rotation()) * trailer->transform().rotation();
    trailer->transform().setPositionAndRotation(pos + rot * behind, rot * turn);
    trailer->setActive(true);
  }
  car.transform().setPositionAndRotation(pos, rot);
  car.setActive(true);
  car.getComponent<bp::CarController>()->readInput = false;
  return entry;
}
