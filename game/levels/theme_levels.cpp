/*
 * Counts the levels a gameplay scene holds by searching its JSON data. themeLevelCount finds the
 * LevelManager component anywhere in the object tree, then either takes the length of its
 * reference array or follows a path to the list object and counts that object's children. The
 * result is remembered under the scene's file path, so later calls skip the search.
 */
#include "game/levels/theme_levels.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace levels {

namespace {

// The search goes depth first: an object's own components are tried before its children, and the
// first match wins. The pointer leads into the caller's JSON, so that document must outlive it.
const nlohmann::json* findComponent(const nlohmann::json& objects, std::string_view type) {
  if (!objects.is_array()) return nullptr;
  for (const nlohmann::json& o : objects) {
    if (auto comps = o.find("components"); comps != o.end() && comps->is_array())
      for (const nlohmann::json& c : *comps)
        if (c.value("type", "") == type) return &c;
    if (auto kids = o.find("children"); kids != o.end())
      if (const nlohmann::json* c = findComponent(*kids, type)) return c;
  }
  return nullptr;
}

// The object at a path "A/B" of a list of objects, or nullptr.
const nlohmann::json* findObject(const nlohmann::json& objects, std::string_view path) {
  // Without a slash, find gives npos and substr takes the whole path as the head. For "A/B" the
  // head is "A", and the recursion looks for "B" among its children.
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  if (!objects.is_array()) return nullptr;
  for (const nlohmann::json& o : objects) {
    if (o.value("name", "") != head) continue;
    if (slash == std::string_view::npos) return &o;
    // The first object with the right name settles the search; a later sibling of the same name is
    // not tried.
    auto kids = o.find("children");
    return kids == o.end() ? nullptr : findObject(*kids, path.substr(slash + 1));
  }
  return nullptr;
}

// Number of children of an object entry, its prefab's children included.
int childCount(const bp::Engine& engine, const nlohmann::json& entry) {
  int n = 0;
  if (auto kids = entry.find("children"); kids != entry.end() && kids->is_array())
    n += static_cast<int>(kids->size());
  if (auto prefab = entry.find("prefab"); prefab != entry.end() && prefab->is_string()) {
    const std::string file = prefab->get<std::string>();
    const nlohmann::json root = bp::SceneLoader::readFile(engine.assetPath(file), file);
    // The prefab's root entry may name a prefab in turn, hence the recursion. An entry with 2
    // children of its own and a prefab with 10 gives 12.
    n += childCount(engine, root);
  }
  return n;
}

}  // namespace

int themeLevelCount(const bp::Engine& engine, const std::string& scene) {
  static std::map<std::string, int> known;
  const std::string path = engine.assetPath("scenes/" + scene + ".json");
  if (auto it = known.find(path); it != known.end()) return it->second;
  int count = 0;
  if (!engine.hasScene(scene) || !std::filesystem::exists(path)) {
    bp::log::warn("levels: no gameplay scene \"{}\" in this build", scene);
  } else {
    try {
      const nlohmann::json doc = bp::SceneLoader::readFile(path, scene + ".json");
      const nlohmann::json objects = doc.value("objects", nlohmann::json::array());
      const nlohmann::json* manager = findComponent(objects, "LevelManager");
      const auto list =
          manager ? manager->find("mg_levelDataArray") : nlohmann::json::const_iterator{};
      // This test has to come first: without a manager, list is a default iterator and there is no
      // end() to compare it with.
      if (!manager) {
        bp::log::warn("levels: scene \"{}.json\" has no LevelManager", scene);
      } else if (list == manager->end()) {
        count = 0;
      } else if (list->is_array()) {
        // One reference per level.
        count = static_cast<int>(list->size());
      } else if (list->is_string()) {
        // The level list object: its children are the levels.
        const nlohmann::json* levels = findObject(objects, list->get<std::string>());
        count = levels ? childCount(engine, *levels) : 0;
      }
    } catch (const bp::SceneError& e) {
      bp::log::warn("levels: {}", e.what());
    }
  }
  // A missing scene or a SceneError leaves the count at 0, and that 0 is stored too, so its
  // warning is not logged again.
  known[path] = count;
  return count;
}

}  // namespace levels
