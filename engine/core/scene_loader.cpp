#include "engine/core/scene_loader.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bp {

using nlohmann::json;

namespace {

struct Fixup {
  std::string path;
  GameObject* docRoot;  // nullptr: the scene root
  std::function<std::string(GameObject*)> resolve;
  std::string where;  // error prefix naming file, object, component and field
};

}  // namespace

struct SceneLoader::Builder : public FieldContext {
  Builder(Engine& engine, Scene& scene, std::string file)
      : engine_(engine), scene_(scene), file_(std::move(file)) {}

  void defer(std::string path, std::function<std::string(GameObject*)> resolve) override {
    fixups_.push_back({std::move(path), docRoot_, std::move(resolve), where_});
  }
  std::string assetPath(const std::string& name) const override { return engine_.assetPath(name); }

  // Builds one object entry. `docRoot` is what relative paths start from (nullptr: the scene
  // root); a prefab's root entry is its own document root (`selfRoot`).
  GameObject& object(const json& e, GameObject* parent, GameObject* docRoot,
                     const std::string& file, bool selfRoot = false) {
    if (!e.is_object())
      fail(file, parentPath(parent), "expected an object entry {...}, got " + e.dump());
    static const char* known[] = {"name",     "tag",      "layer",    "active",
                                  "position", "rotation", "scale",    "components",
                                  "children", "prefab",   "overrides"};
    const std::string name = e.contains("name") && e["name"].is_string()
                                 ? e["name"].get<std::string>()
                                 : std::string("GameObject");
    const std::string here = parent ? parent->path() + "/" + name : name;
    for (auto& [k, _] : e.items()) {
      bool ok = false;
      for (const char* n : known)
        ok = ok || k == n;
      if (!ok) fail(file, here, "unknown key \"" + k + "\"");
    }
    GameObject* obj = nullptr;
    if (e.contains("prefab")) {
      if (!e["prefab"].is_string()) fail(file, here, "\"prefab\" must be a file name");
      const std::string prefab = e["prefab"].get<std::string>();
      const json& doc = loadPrefab(prefab, file, here);
      obj = &object(doc, parent, nullptr, "prefab \"" + prefab + "\"", true);
      obj->setName(name);
    } else {
      obj = &scene_.createObject(name, parent);
      if (selfRoot) docRoot = obj;
    }
    const std::string path = obj->path();
    if (e.contains("tag")) obj->tag = str(e["tag"], file, path, "tag");
    if (e.contains("layer")) {
      const json& l = e["layer"];
      if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
        obj->layer = l.get<int>();
      } else if (l.is_string() && engine_.layers().index(l.get<std::string>()) >= 0) {
        obj->layer = engine_.layers().index(l.get<std::string>());
      } else {
        fail(file, path, "field \"layer\": no layer " + l.dump());
      }
    }
    if (e.contains("active")) {
      bool a = true;
      check(readJson(e["active"], a), file, path, "field \"active\"");
      obj->activeSelf_ = a;
    }
    if (e.contains("position")) {
      Vec3 p;
      check(readJson(e["position"], p), file, path, "field \"position\"");
      obj->transform().setLocalPosition(p);
    }
    if (e.contains("rotation")) {
      Quat q;
      check(readJson(e["rotation"], q), file, path, "field \"rotation\"");
      obj->transform().setLocalRotation(q);
    }
    if (e.contains("scale")) {
      Vec3 s;
      check(readJson(e["scale"], s), file, path, "field \"scale\"");
      obj->transform().setLocalScale(s);
    }
    GameObject* savedRoot = docRoot_;
    docRoot_ = docRoot;
    if (e.contains("components")) {
      if (!e["components"].is_array()) fail(file, path, "\"components\" must be a list");
      for (const json& c : e["components"])
        component(*obj, c, file);
    }
    if (e.contains("overrides")) {
      if (!e["overrides"].is_object())
        fail(file, path, "\"overrides\" must map child paths to component lists");
      for (auto& [sub, list] : e["overrides"].items()) {
        GameObject* target = obj->find(sub);
        if (!target) fail(file, path, "overrides: no child \"" + sub + "\" in the prefab");
        if (!list.is_array()) fail(file, path, "overrides of \"" + sub + "\" must be a list");
        for (const json& c : list)
          component(*target, c, file);
      }
    }
    docRoot_ = savedRoot;
    if (e.contains("children")) {
      if (!e["children"].is_array()) fail(file, path, "\"children\" must be a list");
      for (const json& ch : e["children"])
        object(ch, obj, docRoot, file);
    }
    return *obj;
  }

  void component(GameObject& obj, const json& c, const std::string& file) {
    const std::string path = obj.path();
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      fail(file, path, "a component entry needs \"type\": " + c.dump());
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = engine_.types().find(typeName);
    if (!type || !type->create) fail(file, path, "unknown component type \"" + typeName + "\"");
    // A prefab instance's entry of a type the prefab already has merges into it.
    Component* comp = obj.getComponent(typeName);
    if (!comp) {
      auto made = type->create();
      comp = made.get();
      comp->owner_ = &obj;
      comp->type_ = type;
      obj.components_.push_back(std::move(made));
      scene_.registerComponent(*comp);
    }
    // Fields are the entry's other keys; a field whose name is itself "type" or "enabled" goes
    // in a nested "fields" object.
    std::vector<std::pair<std::string, const json*>> entries;
    for (auto& [key, value] : c.items()) {
      if (key == "fields" && value.is_object()) {
        for (auto& [k, v] : value.items())
          entries.emplace_back(k, &v);
      } else if (key != "type") {
        entries.emplace_back(key, &value);
      }
    }
    for (auto& [key, valuePtr] : entries) {
      const json& value = *valuePtr;
      const bool nested = !c.contains(key) || &c[key] != valuePtr;
      const std::string where =
          "scene \"" + file_ + "\": " + (file == file_ ? std::string() : "in " + file + ": ") +
          "object \"" + path + "\" component \"" + typeName + "\" field \"" + key + "\"";
      if (key == "enabled" && !nested) {
        bool en = true;
        if (!readJson(value, en).empty()) throw SceneError(where + ": expected true or false");
        comp->enabled_ = en;
        continue;
      }
      const FieldInfo* f = type->field(key);
      if (!f) {
        std::string list;
        for (const auto& [n, _] : type->fields)
          list += (list.empty() ? "" : ", ") + n;
        throw SceneError(where + ": no such field (fields of " + typeName + ": " +
                         (list.empty() ? "none" : list) + ")");
      }
      where_ = where;
      std::string err = f->read(*comp, value, *this);
      if (!err.empty()) throw SceneError(where + ": " + err);
    }
  }

  void resolveAll() {
    for (Fixup& f : fixups_) {
      GameObject* found = nullptr;
      if (f.path == "." && f.docRoot)
        found = f.docRoot;
      else if (!f.path.empty() && f.path[0] == '/')
        found = scene_.find(f.path);
      else if (f.docRoot)
        found = f.docRoot->find(f.path);
      else
        found = scene_.find(f.path);
      std::string err = f.resolve(found);
      if (!err.empty()) throw SceneError(f.where + ": \"" + f.path + "\": " + err);
    }
    fixups_.clear();
  }

  // A prefab's document, read once per load however many objects use it (a level places
  // the same cone or barrier dozens of times).
  const json& loadPrefab(const std::string& prefab, const std::string& file,
                         const std::string& here) {
    if (auto it = prefabDocs_.find(prefab); it != prefabDocs_.end()) return it->second;
    try {
      return prefabDocs_[prefab] = SceneLoader::readFile(engine_.assetPath(prefab), prefab);
    } catch (const SceneError& e) {
      fail(file, here, std::string("prefab: ") + e.what());
    }
  }

  [[noreturn]] void fail(const std::string& file, const std::string& object,
                         const std::string& msg) {
    throw SceneError("scene \"" + file_ +
                     "\": " + (file == file_ ? std::string() : "in " + file + ": ") + "object \"" +
                     object + "\": " + msg);
  }
  void check(const std::string& err, const std::string& file, const std::string& object,
             const std::string& what) {
    if (!err.empty()) fail(file, object, what + ": " + err);
  }
  std::string str(const json& j, const std::string& file, const std::string& object,
                  const char* field) {
    std::string s;
    check(readJson(j, s), file, object, std::string("field \"") + field + "\"");
    return s;
  }
  static std::string parentPath(GameObject* p) { return p ? p->path() : std::string("(root)"); }

  Engine& engine_;
  Scene& scene_;
  std::string file_;
  std::vector<Fixup> fixups_;
  std::map<std::string, json> prefabDocs_;
  GameObject* docRoot_ = nullptr;
  std::string where_;
};

json SceneLoader::readFile(const std::string& path, const std::string& displayName) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneError("scene \"" + displayName + "\": file not found or unreadable");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return json::parse(ss.str());
  } catch (const json::parse_error& e) {
    throw SceneError("scene \"" + displayName + "\": not valid JSON: " + e.what());
  }
}

void SceneLoader::build(Scene& scene, const json& doc, const std::string& file) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw SceneError("scene \"" + file + "\": expected {\"objects\": [...]} at the top");
  Builder b(engine_, scene, file);
  for (const json& e : doc["objects"])
    b.object(e, nullptr, nullptr, file);
  b.resolveAll();
}

GameObject& SceneLoader::instantiate(Scene& scene, const std::string& prefab, GameObject* parent) {
  json doc = readFile(engine_.assetPath(prefab), prefab);
  Builder b(engine_, scene, prefab);
  const size_t before = scene.objects_.size();
  GameObject* root = nullptr;
  try {
    root = &b.object(doc, parent, nullptr, prefab, true);
    b.resolveAll();
  } catch (const SceneError&) {
    // Nothing was awakened: drop whatever was built.
    std::vector<GameObject*> made;
    for (size_t i = before; i < scene.objects_.size(); ++i)
      made.push_back(scene.objects_[i].get());
    for (GameObject* o : made)
      if (!o->parent_ || o == root || (parent && o->parent_ == parent)) {
        if (scene.alive(o)) scene.destroyNow(*o);
      }
    throw;
  }
  // Wake the new objects in document order, as a scene load would.
  std::vector<GameObject*> order;
  scene.collectDepthFirst(*root, order);
  for (GameObject* o : order) {
    std::vector<Component*> list;
    for (auto& c : o->components_)
      list.push_back(c.get());
    for (Component* c : list)
      c->refreshLive();
  }
  return *root;
}

}  // namespace bp
