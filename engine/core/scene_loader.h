// Scene and prefab files: JSON documents under the asset folder.
//
//   {
//     "objects": [
//       { "name": "Canvas", "layer": "UI", "active": true, "tag": "Untagged",
//         "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "LoadingPage", "enabled": true,
//                           "_progressBar": "Canvas/Bar", "_LoadingText": "Canvas/Caption" } ],
//         "children": [ { "name": "Bar", ... } ] },
//       { "prefab": "prefabs/Car.json", "name": "Car1", "position": [0, 0, 5],
//         "components": [ { "type": "CarControlCS", "topSpeed": 90 } ],
//         "overrides": { "Body/Wheel": [ { "type": "WheelCollider", "radius": 0.4 } ] } }
//     ]
//   }
//
// Rotation is Euler degrees. Every key of a component entry other than "type" and "enabled"
// names one of its editor fields; a field that is itself called "type" or "enabled" is given
// inside a nested object: { "type": "Image", "fields": { "type": "Filled" } }. References are paths
// "A/B/C": inside a prefab relative to the prefab's root, elsewhere from the scene root; a leading
// "/" always starts at the scene root. A prefab entry's "components" merge into the prefab root's
// components of the same type (or are added), "overrides" do the same for objects below it, and
// "children" are appended. An override may also be an object, for a child that moves or grows:
// { "position": [...], "rotation": [...], "scale": [...], "active": b, "tag": t, "layer": l,
//   "components": [...], "children": [...] } (each key optional; children are appended).
//
// A variant is a prefab file whose root is itself such an entry: { "prefab": "prefabs/cars/
// base_car.json", "name": "Coupe", "components": [...], "overrides": {...} } holds only what
// differs from its base; its references start from its own root, as any prefab's do.
//
// A group prefab is a file of several objects, { "objects": [ ... ] }, for objects that scenes
// share side by side (a gameplay scene's controllers, camera, cars and HUD). An entry that names
// it, { "prefab": "prefabs/levels/gameplay_shared.json" } with no other key, puts each of its
// objects in at that place, as if they were written there: their paths are those of the place,
// and their references start from where the group is placed (the scene root at the top), so
// they reach each other and the scene's own objects. A group cannot be instantiated.
//
// Files are read as data files (engine/core/data_file.h: regular files up to 4 MiB, nesting up
// to 256 levels); prefab names are paths inside the asset folder. A prefab may not contain
// itself, directly or through others (the error names the chain), and objects may be nested at
// most kMaxObjectDepth levels deep, counting children and prefabs; one load builds at most
// kMaxObjects objects, with prefab instances nested at most kMaxPrefabNesting deep. Fields that
// name pictures (sprites, textures) name files inside the asset folder that are read by the same
// rules, with a cap of 8 MiB; a name starting with "@" is a picture made by code.
//
// Loading is all or nothing: the whole document is read, every object and component built and
// every reference resolved before anything is awakened; the first problem aborts the load with
// one SceneError naming file, object, component and field.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bp {

class Engine;
class GameObject;
class Scene;

class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneLoader {
 public:
  /// Deepest nesting of objects in a scene, children and prefab instances counted (the deepest
  /// interface today is about a dozen levels).
  static constexpr int kMaxObjectDepth = 100;
  /// Most objects one load builds, everything inside prefab instances counted (the biggest
  /// gameplay scene today has a few thousand), and most prefab instances nested inside each
  /// other: a few small files that each place a handful of the next would otherwise make
  /// millions.
  static constexpr int kMaxObjects = 50'000;
  static constexpr int kMaxPrefabNesting = 16;

  explicit SceneLoader(Engine& engine) : engine_(engine) {}

  /// Reads and parses a JSON data file; throws SceneError naming the file when it is missing, not
  /// a regular file, too large, too deeply nested or not valid JSON (any parse failure).
  static nlohmann::json readFile(const std::string& path, const std::string& displayName);

  /// Builds every object of `doc` into `scene` without awakening anything. Throws SceneError.
  /// Calls onProgress while it builds.
  void build(Scene& scene, const nlohmann::json& doc, const std::string& file);
  /// Told during build() how many objects are built of the scene's total (counted before the
  /// build, prefabs expanded; `built` never passes `total`), each time another hundredth is
  /// built and once at the end. Optional.
  std::function<void(int built, int total)> onProgress;
  /// Picture files the last build() named (each checked as a file it may read, not decoded),
  /// sorted; `baypark check` decodes them.
  const std::vector<std::string>& pictures() const { return pictures_; }

  /// Builds the prefab file (relative to the asset folder) under `parent` in a live scene and
  /// awakens/enables its components at once. Throws SceneError; nothing is left behind then.
  GameObject& instantiate(Scene& scene, const std::string& prefab, GameObject* parent = nullptr);
  /// Builds one object entry given in code, as a scene file would write it (a prefab entry with
  /// its "name", "components" and "overrides" makes a variant of the prefab), under `parent` and
  /// awakens it at once. `file` names the entry in errors. Throws SceneError.
  GameObject& instantiate(Scene& scene, const nlohmann::json& entry, const std::string& file,
                          GameObject* parent = nullptr);

 private:
  GameObject& instantiateEntry(Scene& scene, const nlohmann::json& doc, const std::string& prefab,
                               const std::string& canonical, GameObject* parent);
  struct Builder;
  Engine& engine_;
  std::vector<std::string> pictures_;
};

}  // namespace bp
