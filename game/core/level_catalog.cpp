/*
 * Builds the catalog from three layers of JSON: the build list names the scenes, a scene may name
 * a level list, and the children of that list become the numbered levels. read() stops at the
 * first bad entry by throwing, while of() catches CatalogError and keeps one catalog per asset
 * folder.
 */
#include "game/core/level_catalog.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace {

using nlohmann::json;

// Scene loader errors are rethrown as CatalogError because that is the type of() catches.
json readData(const std::string& assetDir, const std::string& file) {
  try {
    return bp::SceneLoader::readFile(assetDir + "/" + file, file);
  } catch (const bp::SceneError& e) {
    throw CatalogError(e.what());
  }
}

/// The prefab of the scene's top-level "Levels" object, or "" when the scene has none.
std::string levelList(const json& scene, const std::string& file) {
  const auto objects = scene.find("objects");
  if (objects == scene.end() || !objects->is_array()) return "";
  for (const json& o : *objects) {
    // The name is fetched as json, not as a string, so a missing or non-text name compares unequal
    // instead of throwing.
    if (!o.is_object() || o.value("name", json()) != "Levels") continue;
    const auto prefab = o.find("prefab");
    if (prefab == o.end() || !prefab->is_string())
      throw CatalogError(fmt::format(
          "scene \"{}\": object \"Levels\": needs \"prefab\", the theme's level list", file));
    return prefab->get<std::string>();
  }
  return "";
}

}  // namespace

const std::vector<CatalogLevel>& LevelCatalog::levels(const std::string& scene) const {
  // Gives an unknown scene a reference that outlives the call; find() is used because operator[]
  // would need a non-const map.
  static const std::vector<CatalogLevel> none;
  auto it = levels_.find(scene);
  return it == levels_.end() ? none : it->second;
}

LevelCatalog LevelCatalog::read(const std::string& assetDir) {
  LevelCatalog c;
  const json build = readData(assetDir, "build.json");
  const auto scenes = build.find("scenes");
  if (scenes == build.end() || !scenes->is_array())
    throw CatalogError("\"build.json\": \"scenes\" must be the list of scene names");
  for (const json& s : *scenes) {
    if (!s.is_string()) throw CatalogError("\"build.json\": a scene name is not a text");
    const std::string scene = s.get<std::string>();
    const std::string sceneFile = "scenes/" + scene + ".json";
    const std::string list = levelList(readData(assetDir, sceneFile), sceneFile);
    if (list.empty()) continue;  // not a gameplay scene
    const json doc = readData(assetDir, list);
    const auto children = doc.find("children");
    if (children == doc.end() || !children->is_array() || children->empty())
      throw CatalogError(
          fmt::format("level list \"{}\": \"children\" must list the levels, level 1 first", list));
    std::vector<CatalogLevel> levels;
    for (const json& child : *children) {
      // Taken before the push, so the first child, with an empty vector, gets 1. A third child
      // without a "name" becomes "Level3".
      const int number = static_cast<int>(levels.size()) + 1;
      const auto prefab = child.find("prefab");
      if (!child.is_object() || prefab == child.end() || !prefab->is_string())
        throw CatalogError(fmt::format(
            "level list \"{}\": level {}: \"prefab\" must name the level's file", list, number));
      levels.push_back({scene, number, child.value("name", "Level" + std::to_string(number)),
                        prefab->get<std::string>()});
    }
    // Reached only once the whole list is read, so each scene in scenes_ has at least one level in
    // levels_.
    c.scenes_.push_back(scene);
    c.levels_[scene] = std::move(levels);
  }
  return c;
}

const LevelCatalog& LevelCatalog::of(const bp::Engine& engine) {
  static std::map<std::string, std::unique_ptr<LevelCatalog>> read_;
  const std::string dir = engine.assetPath("");
  auto& slot = read_[dir];
  if (!slot) {
    // The slot is filled before reading: if read() throws, the empty catalog stays and later calls
    // neither retry nor log again. The unique_ptr keeps its address fixed for the references
    // handed out.
    slot = std::make_unique<LevelCatalog>();
    try {
      *slot = read(dir);
    } catch (const CatalogError& e) {
      bp::log::error("levels: {}", e.what());
    }
  }
  return *slot;
}
