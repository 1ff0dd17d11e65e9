/*
 * Turns the level catalog and the JSON drive plan beside each level into checked `LevelPlan`
 * values. `levelPlans` reads the car count and the catalog first, since each car number in a plan
 * is checked against that count, then builds one plan per level, handing car numbers to
 * `carNumber` and legs to `leg`, which expands paths through `path` and `point`. Broken rules go
 * through `bad`, so the first one found ends the whole load. The remaining functions work on
 * finished plans: they name them, choose which cars to check, or derive the plan of another car.
 */
#include "tools/levels/level_plans.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "game/core/car_catalog.h"
#include "game/core/level_catalog.h"

namespace bp::levels {
namespace {

using nlohmann::json;

// Messages carry the path relative to the asset folder, and a syntax error is rethrown as
// `std::runtime_error`, the same type `bad` throws, so a caller has one type to catch.
json readJson(const std::string& assetDir, const std::string& file) {
  std::ifstream in(assetDir + "/" + file);
  if (!in) throw std::runtime_error(fmt::format("\"{}\": cannot be read", file));
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(fmt::format("\"{}\": {}", file, e.what()));
  }
}

// Being `[[noreturn]]`, it lets callers write a check as a single statement and rely on the value
// being valid on the next line.
[[noreturn]] void bad(const std::string& file, const std::string& where, const std::string& what) {
  throw std::runtime_error(fmt::format("\"{}\": {}: {}", file, where, what));
}

Vec2 point(const json& p, const std::string& file, const std::string& where) {
  if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
    bad(file, where, "a point is [x, z] in metres, got " + p.dump());
  return {p[0].get<float>(), p[1].get<float>()};
}

// A path: points [x, z], and arcs {"arc": [cx, cz], "radius": r, "from": deg, "to": deg,
// "steps": n} that append n points of a circle (0 degrees = +X, 90 = +Z).
std::vector<Vec2> path(const json& j, const std::string& file, const std::string& where) {
  if (!j.is_array() || j.empty()) bad(file, where, "\"path\" must be a list of points and arcs");
  std::vector<Vec2> out;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = fmt::format("{} path element {}", where, i);
    const json& e = j[i];
    if (e.is_object()) {
      if (!e.contains("arc") || !e.contains("radius") || !e.contains("from") || !e.contains("to"))
        bad(file, at, "an arc needs \"arc\" (its centre), \"radius\", \"from\" and \"to\"");
      const Vec2 centre = point(e["arc"], file, at);
      const float r = e["radius"].get<float>();
      const float from = e["from"].get<float>(), to = e["to"].get<float>();
      const int steps = e.value("steps", 8);
      // Counting starts at 1, so the point at "from" is not added; the element before the arc has
      // to supply it if the path should pass there. With centre [0, 0], radius 4, from 0 to 90 and
      // 2 steps, the points are at 45 and 90 degrees: about (2.83, 2.83) and (0, 4). A "to" below
      // "from" runs the circle the other way.
      for (int s = 1; s <= steps; ++s) {
        const float a = glm::radians(from + (to - from) * static_cast<float>(s) / steps);
        out.push_back(centre + r * Vec2(std::cos(a), std::sin(a)));
      }
    } else {
      out.push_back(point(e, file, at));
    }
  }
  // Counted after arcs are expanded: a lone arc of two steps is enough, while a lone point or a
  // one-step arc is refused.
  if (out.size() < 2) bad(file, where, "a path needs at least two points");
  return out;
}

Leg leg(const json& j, const std::string& file, const std::string& where) {
  static const char* known[] = {"path",  "speedKmh",      "reverse",    "park", "lookahead",
                                "decel", "stopTolerance", "waitBefore", "note"};
  // Unknown names are refused because every field but "path" is optional: a misspelt "lookahed"
  // would otherwise leave the default in force unnoticed. "note" is accepted but not read, which
  // leaves room for remarks in the plan.
  for (const auto& [key, value] : j.items())
    if (std::find(std::begin(known), std::end(known), key) == std::end(known))
      bad(file, where, "unknown field \"" + key + "\"");
  Leg l;
  if (!j.contains("path")) bad(file, where, "a leg needs a \"path\"");
  l.path = path(j["path"], file, where);
  // Each fallback is the value the fresh `Leg` already holds, so the defaults are kept in the
  // struct alone.
  l.speedKmh = j.value("speedKmh", l.speedKmh);
  l.reverse = j.value("reverse", l.reverse);
  l.park = j.value("park", l.park);
  l.lookahead = j.value("lookahead", l.lookahead);
  l.decel = j.value("decel", l.decel);
  l.stopTolerance = j.value("stopTolerance", l.stopTolerance);
  l.waitBefore = j.value("waitBefore", l.waitBefore);
  return l;
}

// Number of cars in the garage's list (prefabs/player_cars.json, its CarRoster's "cars").
int carNumber(const json& j, int cars, const std::string& file, const std::string& field) {
  // The type is tested before conversion because `get<int>` would quietly cut 1.5 down to 1.
  if (!j.is_number_integer())
    bad(file, field, "a car is its number in the garage's list (0-based), got " + j.dump());
  const int car = j.get<int>();
  if (car < 0 || car >= cars)
    bad(file, field,
        fmt::format("car {} is not in the garage's list (prefabs/player_cars.json holds cars 0 "
                    "to {})",
                    car, cars - 1));
  return car;
}

// The cars a level is not meant for: distinct car numbers.
std::vector<int> notForCars(const json& j, int cars, const std::string& file) {
  if (!j.is_array())
    bad(file, "notForCars",
        "a list of the car numbers the level's bays are not meant for, got " + j.dump());
  std::vector<int> out;
  for (const json& e : j) {
    const int car = carNumber(e, cars, file, "notForCars");
    if (std::find(out.begin(), out.end(), car) != out.end())
      bad(file, "notForCars", fmt::format("car {} is listed twice", car));
    out.push_back(car);
  }
  return out;
}

// Swaps a trailing ".json" for ".drive.json", so "level_9.json" gives "level_9.drive.json"; a name
// without that ending just gets the suffix added. `compare` returns non-zero when the ending
// differs.
std::string planFileOf(const std::string& prefab) {
  const std::string ext = ".json";
  if (prefab.size() <= ext.size() || prefab.compare(prefab.size() - ext.size(), ext.size(), ext))
    return prefab + ".drive.json";
  return prefab.substr(0, prefab.size() - ext.size()) + ".drive.json";
}

}  // namespace

std::string LevelPlan::label() const {
  return scene == "Game_Theme_1" ? fmt::format("level {}", level)
                                 : fmt::format("{} level {}", scene, level);
}

// Joined with an underscore, not the space `label` uses, because GoogleTest parameter names may
// hold only letters, digits and underscores.
std::string LevelPlan::testName() const {
  return (scene == "Game_Theme_1" ? std::string() : scene + "_") + "Level" + std::to_string(level);
}

void PrintTo(const LevelPlan& p, std::ostream* os) {
  *os << p.label() << " (" << p.title << ") car " << p.car;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitised = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitised = true;
#else
constexpr bool kSanitised = false;
#endif
#else
constexpr bool kSanitised = false;
#endif

// Filters `bayCars` instead of listing cars 0 to 2 outright, so an excluded car stays out: with
// `bayCars` {0, 1, 3, 4, 5} and own car 4, the sanitised build checks {0, 1, 4}.
std::vector<int> bayCarsToCheck(const LevelPlan& plan) {
  if (!kSanitised) return plan.bayCars;
  std::vector<int> out;
  for (int car : plan.bayCars)
    if (car <= 2 || car == plan.car) out.push_back(car);
  return out;
}

std::vector<int> autopilotCarsToCheck(const LevelPlan& plan) {
  if (!kSanitised) return plan.bayCars;
  return {plan.car};
}

LevelPlan LevelPlan::drivenBy(int other) const {
  LevelPlan p = *this;
  p.car = other;
  // The copy stands for one car's drive, so it lists no further drives; legs, bays and time limit
  // stay those of the level.
  p.carDrives.clear();
  p.script = scene == "Game_Theme_1"
                 ? fmt::format("scripts/levels/{}_car_{}.txt", level, other)
                 : fmt::format("scripts/levels/{}/{}_car_{}.txt", scene, level, other);
  return p;
}

std::vector<LevelPlan> carDrivePlans(const std::vector<LevelPlan>& plans) {
  std::vector<LevelPlan> out;
  for (const LevelPlan& p : plans)
    for (int car : p.carDrives)
      out.push_back(p.drivenBy(car));
  return out;
}

std::vector<LevelPlan> levelPlans(const std::string& assetDir) {
  std::vector<LevelPlan> out;
  int cars = 0;
  LevelCatalog catalog;
  try {
    cars = CarCatalog::read(assetDir).count();
    catalog = LevelCatalog::read(assetDir);
  } catch (const CatalogError& e) {
    throw std::runtime_error(e.what());
  }
  for (const std::string& scene : catalog.scenes()) {
    for (const CatalogLevel& level : catalog.levels(scene)) {
      const int number = level.number;
      LevelPlan p;
      p.scene = scene;
      p.level = number;
      p.planFile = planFileOf(level.prefab);
      p.script = scene == "Game_Theme_1" ? fmt::format("scripts/levels/{}.txt", number)
                                         : fmt::format("scripts/levels/{}/{}.txt", scene, number);
      const json plan = readJson(assetDir, p.planFile);
      static const char* fields[] = {"title", "car", "notForCars", "carDrives", "seconds", "legs"};
      for (const auto& [key, value] : plan.items())
        if (std::find(std::begin(fields), std::end(fields), key) == std::end(fields))
          bad(p.planFile, "plan", "unknown field \"" + key + "\"");
      p.title = plan.value("title", "");
      if (plan.contains("car")) p.car = carNumber(plan["car"], cars, p.planFile, "car");
      if (plan.contains("notForCars"))
        p.notForCars = notForCars(plan["notForCars"], cars, p.planFile);
      // `bayCars` is the complement of `notForCars`, in ascending order: five cars with [3]
      // excluded give {0, 1, 2, 4}. It must be filled before "carDrives" is checked against it
      // below.
      for (int car = 0; car < cars; ++car)
        if (std::find(p.notForCars.begin(), p.notForCars.end(), car) == p.notForCars.end())
          p.bayCars.push_back(car);
      // Also covers a plan that leaves "car" out: the default car 1 may not be listed in
      // "notForCars" either.
      if (std::find(p.notForCars.begin(), p.notForCars.end(), p.car) != p.notForCars.end())
        bad(p.planFile, "notForCars",
            fmt::format("the level's own car {} is among the cars it is not meant for", p.car));
      if (plan.contains("carDrives")) {
        if (!plan["carDrives"].is_array())
          bad(p.planFile, "carDrives", "a list of car numbers, got " + plan["carDrives"].dump());
        for (const json& e : plan["carDrives"]) {
          const int car = carNumber(e, cars, p.planFile, "carDrives");
          if (car == p.car ||
              std::find(p.carDrives.begin(), p.carDrives.end(), car) != p.carDrives.end())
            bad(p.planFile, "carDrives",
                fmt::format("car {} is the level's own car or listed twice", car));
          if (std::find(p.bayCars.begin(), p.bayCars.end(), car) == p.bayCars.end())
            bad(p.planFile, "carDrives",
                fmt::format("car {} drives the level but is in its \"notForCars\"", car));
          p.carDrives.push_back(car);
        }
      }
      p.seconds = plan.value("seconds", p.seconds);
      if (!plan.contains("legs") || !plan["legs"].is_array() || plan["legs"].empty())
        bad(p.planFile, "legs", "a plan needs at least one leg");
      // The index becomes part of the error text, as in "leg 0 path element 2".
      for (size_t i = 0; i < plan["legs"].size(); ++i)
        p.legs.push_back(leg(plan["legs"][i], p.planFile, fmt::format("leg {}", i)));
      out.push_back(std::move(p));
    }
  }
  return out;
}

std::string assetDir() {
  const char* env = std::getenv("BAYPARK_ASSETS");
  // An empty BAYPARK_ASSETS counts as unset.
  return env && *env ? env : BAYPARK_ASSET_DIR;
}

std::vector<LevelPlan> levelPlans() {
  return levelPlans(assetDir());
}

}  // namespace bp::levels
