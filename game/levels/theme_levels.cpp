#include "game/levels/theme_levels.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace levels {

namespace {

// Length of the first LevelManager's level list in a list of objects (depth first), or -1.
int levelListLength(const nlohmann::json& objects) {
  if (!objects.is_array()) return -1;
  for (const nlohmann::json& o : objects) {
    if (auto comps = o.find("components"); comps != o.end() && comps->is_array()) {
      for (const nlohmann::json& c : *comps) {
        if (c.value("type", "") != "LevelManager") continue;
        auto list = c.find("mg_levelDataArray");
        return list != c.end() && list->is_array() ? static_cast<int>(list->size()) : 0;
      }
    }
    if (auto kids = o.find("children"); kids != o.end()) {
      if (int n = levelListLength(*kids); n >= 0) return n;
    }
  }
  return -1;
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
      count = levelListLength(doc.value("objects", nlohmann::json::array()));
      if (count < 0) {
        bp::log::warn("levels: scene \"{}.json\" has no LevelManager", scene);
        count = 0;
      }
    } catch (const bp::SceneError& e) {
      bp::log::warn("levels: {}", e.what());
    }
  }
  known[path] = count;
  return count;
}

}  // namespace levels
