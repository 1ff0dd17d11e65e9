/*
 * Builds the list of level plans from the JSON assets, in the order the scenes and their levels
 * are listed. Control runs from build.json to each scene, to the list its "Levels" object names,
 * and then to one plan file per level, whose legs are expanded into plain waypoints. The file and
 * position strings handed down the helpers serve only the error text, so a failed check can say
 * which file and which leg or path element it concerns.
 */
#include "tests/levels/level_plans.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace bp::levels {
namespace {

using nlohmann::json;

// The path is joined for opening, but errors quote only the asset-relative name. Malformed JSON is
// rethrown as std::runtime_error, so callers see one exception type for a file that cannot be
// opened or parsed.
json readJson(const std::string& assetDir, const std::string& file) {
  std::ifstream in(assetDir + "/" + file);
  if (!in) throw std::runtime_error(fmt::format("\"{}\": cannot be read", file));
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    throw std::runtime_error(fmt::format("\"{}\": {}", file, e.what()));
  }
}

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
    // An object is taken as an arc; anything else must pass as a point.
    if (e.is_object()) {
      if (!e.contains("arc") || !e.contains("radius") || !e.contains("from") || !e.contains("to"))
        bad(file, at, "an arc needs \"arc\" (its centre), \"radius\", \"from\" and \"to\"");
      const Vec2 centre = point(e["arc"], file, at);
      const float r = e["radius"].get<float>();
      const float from = e["from"].get<float>(), to = e["to"].get<float>();
      const int steps = e.value("steps", 8);
      // Starts at 1, so the arc's starting point is not added; the path reaches it through the
      // element before. Centre [6, -4], radius 6, from 180 to 90 in 2 steps gives the points at
      // 135 and 90 degrees, the last being (6, 2).
      for (int s = 1; s <= steps; ++s) {
        const float a = glm::radians(from + (to - from) * static_cast<float>(s) / steps);
        out.push_back(centre + r * Vec2(std::cos(a), std::sin(a)));
      }
    } else {
      out.push_back(point(e, file, at));
    }
  }
  // Counted after arcs are expanded, so a single arc of two or more steps is a valid path.
  if (out.size() < 2) bad(file, where, "a path needs at least two points");
  return out;
}

Leg leg(const json& j, const std::string& file, const std::string& where) {
  // A new leg field has to be added here as well as read below, or plans using it are refused.
  // "note" is accepted but not read.
  static const char* known[] = {"path",  "speedKmh",      "reverse",    "park", "lookahead",
                                "decel", "stopTolerance", "waitBefore", "note"};
  for (const auto& [key, value] : j.items())
    if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) ==
        std::end(known))
      bad(file, where, "unknown field \"" + key + "\"");
  Leg l;
  if (!j.contains("path")) bad(file, where, "a leg needs a \"path\"");
  l.path = path(j["path"], file, where);
  // Passing the field's present value as the default leaves Leg's own initial value in place when
  // the plan omits it.
  l.speedKmh = j.value("speedKmh", l.speedKmh);
  l.reverse = j.value("reverse", l.reverse);
  l.park = j.value("park", l.park);
  l.lookahead = j.value("lookahead", l.lookahead);
  l.decel = j.value("decel", l.decel);
  l.stopTolerance = j.value("stopTolerance", l.stopTolerance);
  l.waitBefore = j.value("waitBefore", l.waitBefore);
  return l;
}

// "level_1.json" becomes "level_1.drive.json"; a name without the extension, or consisting of
// nothing else, just gets ".drive.json" appended.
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

std::vector<LevelPlan> levelPlans(const std::string& assetDir) {
  std::vector<LevelPlan> out;
  const json build = readJson(assetDir, "build.json");
  for (const json& s : build.at("scenes")) {
    const std::string scene = s.get<std::string>();
    const std::string sceneFile = "scenes/" + scene + ".json";
    const json doc = readJson(assetDir, sceneFile);
    // If several objects match, the last one wins.
    std::string list;
    for (const json& o : doc.at("objects"))
      if (o.value("name", "") == "Levels" && o.contains("prefab")) list = o["prefab"];
    if (list.empty()) continue;  // not a gameplay scene
    const json levels = readJson(assetDir, list);
    if (!levels.contains("children")) bad(list, "Levels", "no levels as children");
    int number = 0;
    for (const json& child : levels["children"]) {
      // Levels are numbered from 1 by their place in the list, so reordering the children changes
      // both their numbers and their script paths.
      ++number;
      if (!child.contains("prefab"))
        bad(list, fmt::format("level {}", number), "each level is a prefab of its own");
      LevelPlan p;
      p.scene = scene;
      p.level = number;
      p.planFile = planFileOf(child["prefab"].get<std::string>());
      // Other scenes get a folder of their own, since level numbers restart in each scene:
      // "scripts/levels/4.txt" against "scripts/levels/Park/4.txt". The script itself is not
      // opened here.
      p.script = scene == "Game_Theme_1" ? fmt::format("scripts/levels/{}.txt", number)
                                         : fmt::format("scripts/levels/{}/{}.txt", scene, number);
      // Every listed level must have a plan file; a missing one throws and no list is returned.
      const json plan = readJson(assetDir, p.planFile);
      p.title = plan.value("title", "");
      p.car = plan.value("car", p.car);
      if (plan.contains("bayCars")) p.bayCars = plan["bayCars"].get<std::vector<int>>();
      p.seconds = plan.value("seconds", p.seconds);
      if (!plan.contains("legs") || !plan["legs"].is_array() || plan["legs"].empty())
        bad(p.planFile, "legs", "a plan needs at least one leg");
      for (size_t i = 0; i < plan["legs"].size(); ++i)
        p.legs.push_back(leg(plan["legs"][i], p.planFile, fmt::format("leg {}", i)));
      out.push_back(std::move(p));
    }
  }
  return out;
}

std::vector<LevelPlan> levelPlans() {
  return levelPlans(BAYPARK_ASSET_DIR);
}

}  // namespace bp::levels
