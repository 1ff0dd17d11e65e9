/*
 * Builds every scene and prefab of an asset folder on one engine that never steps a frame, and
 * returns 2 at the first error. checkAssets collects the names, then sends both kinds through
 * tryBuild: a scene as read from its file, a prefab wrapped in a small scene document. One set of
 * picture names runs through all the builds, so a picture shared by many scenes is decoded once.
 * The component types have to be registered before the first build.
 */
#include "app/check_command.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <vector>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/render/bitmap.h"

namespace baypark {

namespace fs = std::filesystem;

namespace {

/// Builds `doc` into a scene that is never activated and decodes every picture it names (once
/// per check: `decoded` holds the names already read); the first error line, or empty.
std::string tryBuild(bp::Engine& engine, const nlohmann::json& doc, const std::string& name,
                     const std::string& display, std::set<std::string>& decoded) {
  bp::SceneLoader loader(engine);
  try {
    // The scene is destroyed at the end of this block; the loader outlives it and still holds the
    // picture names for the loop below.
    bp::Scene scene(engine, name, -1);
    loader.build(scene, doc, display);
  } catch (const bp::SceneError& e) {
    return e.what();
  }
  for (const std::string& picture : loader.pictures()) {
    // The name is entered before decoding. That hides no bad picture, because the first failure
    // ends the whole check.
    if (!decoded.insert(picture).second) continue;
    bp::Bitmap b;
    std::string error;
    if (!b.loadAsset(engine.config().assetDir, picture, &error))
      return "scene \"" + display + "\": " + error;
  }
  return {};
}

std::string checkScene(bp::Engine& engine, const std::string& assetDir, const std::string& name,
                       std::set<std::string>& decoded) {
  const std::string display = name + ".json";
  try {
    const nlohmann::json doc =
        bp::SceneLoader::readFile((fs::path(assetDir) / "scenes" / display).string(), display);
    // Build errors come back as text from tryBuild, so the catch below serves the reading of the
    // file.
    return tryBuild(engine, doc, name, display, decoded);
  } catch (const bp::SceneError& e) {
    return e.what();
  }
}

/// Prefab files under prefabs/, relative to the asset folder, sorted.
std::vector<std::string> prefabFiles(const std::string& assetDir) {
  std::vector<std::string> out;
  const fs::path root = fs::path(assetDir) / "prefabs";
  // An asset folder without prefabs/ gives an empty list, not an error.
  if (!fs::is_directory(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    // The stem of level_1.drive.json is level_1.drive, which still has an extension; the stem of
    // level_1.json has none.
    if (e.path().stem().has_extension()) continue;  // level_1.drive.json: data, not a prefab
    out.push_back(fs::relative(e.path(), assetDir).generic_string());
  }
  // Directory iteration has no fixed order; sorting makes the same bad file come first on each
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int checkAssets(const std::string& assetDir, std::ostream& out, std::ostream& err, bool verbose) {
  bp::Engine engine(bp::EngineConfig{assetDir});
  registerAllTypes(engine.types());

  if (!engine.buildListError().empty()) {
    err << engine.buildListError() << "\n";
    return 2;
  }
  std::set<std::string> decoded;
  std::vector<std::string> scenes = engine.buildList();
  std::vector<std::string> others;
  const fs::path sceneDir = fs::path(assetDir) / "scenes";
  // Looks only at the top of scenes/, and skips names already in the build list so that they are
  // not checked twice.
  if (fs::is_directory(sceneDir))
    for (const auto& e : fs::directory_iterator(sceneDir))
      if (e.is_regular_file() && e.path().extension() == ".json" &&
          std::find(scenes.begin(), scenes.end(), e.path().stem().string()) == scenes.end())
        others.push_back(e.path().stem().string());
  // Sorted apart from the build list, whose own order is kept in front.
  std::sort(others.begin(), others.end());
  scenes.insert(scenes.end(), others.begin(), others.end());

  for (const std::string& name : scenes) {
    if (std::string error = checkScene(engine, assetDir, name, decoded); !error.empty()) {
      err << error << "\n";
      return 2;
    }
    if (verbose) out << "scene " << name << ": good\n";
  }
  const std::vector<std::string> prefabs = prefabFiles(assetDir);
  for (const std::string& prefab : prefabs) {
    // A scene with a single object that refers to the prefab: {"objects": [{"prefab":
    // "prefabs/a.json"}]}. This lets the scene loader check a prefab too.
    nlohmann::json doc = {{"objects", nlohmann::json::array({{{"prefab", prefab}}})}};
    if (std::string error = tryBuild(engine, doc, prefab, prefab, decoded); !error.empty()) {
      err << error << "\n";
      return 2;
    }
    if (verbose) out << "prefab " << prefab << ": good\n";
  }
  out << scenes.size() << " scenes and " << prefabs.size() << " prefabs are good\n";
  return 0;
}

int runCheckCommand(std::ostream& out, std::ostream& err) {
  // With the log echo off, the output is the summary or the one error line.
  bp::log::setEcho(false);
  return checkAssets(defaultAssetDir(), out, err);
}

}  // namespace baypark
