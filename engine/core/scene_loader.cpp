#include "engine/core/scene_loader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/core/data_file.h"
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
  struct Prefab {
    std::string file;  // resolved path: the prefab's identity in cycle checks
    std::shared_ptr<const json> doc;
    bool group = false;  // a file {"objects": [...]} of several objects
  };

  // The component field being read, for the error lines of its reader and of its references;
  // the text is put together only when one is needed.
  struct Reading {
    const std::string* file = nullptr;  // the document: the scene or "prefab \"...\""
    const std::string* path = nullptr;
    const std::string* type = nullptr;
    const std::string* field = nullptr;
    std::string text(const std::string& scene) const {
      return "scene \"" + scene + "\": " + (*file == scene ? std::string() : "in " + *file + ": ") +
             "object \"" + *path + "\" component \"" + *type + "\" field \"" + *field + "\"";
    }
  };

  Builder(Engine& engine, Scene& scene, std::string file)
      : engine_(engine), scene_(scene), file_(std::move(file)) {}

  void defer(std::string path, std::function<std::string(GameObject*)> resolve) override {
    fixups_.push_back({std::move(path), docRoot_, std::move(resolve), reading_.text(file_)});
  }
  std::string assetPath(const std::string& name) const override {
    std::string error;
    return engine_.dataAssetPath(name, error);
  }
  std::string picture(const std::string& name) override {
    if (name.empty() || name[0] == '@' || pictures_.count(name)) return {};
    const std::string shown = json(name).dump(-1, ' ', false, json::error_handler_t::replace);
    std::string why;
    const std::string path = engine_.dataAssetPath(name, why);
    if (path.empty()) return "picture " + shown + " refused: " + why;
    why = checkDataFile(path, kMaxPictureBytes);
    // A picture not there yet is drawn white (the texture cache says so); `baypark check`
    // reports it. Anything else wrong with the file refuses the load.
    if (!why.empty() && why != "file not found") return "picture " + shown + ": " + why;
    pictures_.insert(name);
    return {};
  }

  // Builds one object entry. `docRoot` is what relative paths start from (nullptr: the scene
  // root); a prefab's root entry is its own document root (`selfRoot`). `parentPath` is the
  // parent's path, carried down so that no object walks up the tree for its own; `depth` counts
  // the levels of objects (children and prefabs) above this one.
  // `placed`: place() has already seen that the entry is not a group prefab.
  GameObject& object(const json& e, GameObject* parent, GameObject* docRoot,
                     const std::string& file, const std::string& parentPath, int depth,
                     bool selfRoot = false, bool placed = false) {
    const std::string shownParent = parent ? parentPath : std::string("(root)");
    if (depth >= SceneLoader::kMaxObjectDepth)
      fail(file, shownParent,
           fmt::format("objects are nested more than {} levels deep (children and prefabs)",
                       SceneLoader::kMaxObjectDepth));
    if (!e.is_object())
      fail(file, shownParent, "expected an object entry {...}, got " + jsonExcerpt(e));
    if (!placed && isGroup(e, file, parent, parentPath))
      fail(file, shownParent,
           "group prefab \"" + e["prefab"].get<std::string>() +
               "\" holds several objects: it can only be placed in a list of objects, not as "
               "one object");
    static const char* known[] = {"name",     "tag",      "layer",    "active",
                                  "position", "rotation", "scale",    "components",
                                  "children", "prefab",   "overrides"};
    const json* nameEntry = member(e, "name");
    const std::string name = nameEntry && nameEntry->is_string() ? nameEntry->get<std::string>()
                                                                 : std::string("GameObject");
    const std::string here = parent ? parentPath + "/" + name : name;
    for (auto& [k, _] : e.items()) {
      bool ok = false;
      for (const char* n : known)
        ok = ok || k == n;
      if (!ok) fail(file, here, "unknown key \"" + k + "\"");
    }
    GameObject* obj = nullptr;
    if (const json* prefabEntry = member(e, "prefab")) {
      if (!prefabEntry->is_string()) fail(file, here, "\"prefab\" must be a file name");
      const std::string& prefab = prefabEntry->get_ref<const std::string&>();
      const Prefab& p = loadPrefab(prefab, file, here);
      enterPrefab(p, prefab, file, here);
      obj = &object(*p.doc, parent, nullptr, "prefab \"" + prefab + "\"", parentPath, depth + 1,
                    true);
      leavePrefab();
      obj->setName(name);
      obj->prefab = prefab;
    } else {
      if (++objects_ > SceneLoader::kMaxObjects)
        fail(file, here,
             fmt::format("more than {} objects in one load (prefab instances count with "
                         "everything in them)",
                         SceneLoader::kMaxObjects));
      obj = &scene_.createObject(name, parent);
      tellProgress();
    }
    // A prefab file's root is its document's root, also when it is itself a variant of another
    // prefab: the variant's own references start from it.
    if (selfRoot) docRoot = obj;
    const std::string& path = here;
    transformAndFlags(e, *obj, file, path);
    GameObject* savedRoot = docRoot_;
    docRoot_ = docRoot;
    if (const json* components = member(e, "components")) {
      if (!components->is_array()) fail(file, path, "\"components\" must be a list");
      for (const json& c : *components)
        component(*obj, path, c, file);
    }
    if (const json* overrides = member(e, "overrides")) {
      if (!overrides->is_object())
        fail(file, path, "\"overrides\" must map child paths to component lists or objects");
      for (auto& [sub, entry] : overrides->items()) {
        GameObject* target = obj->find(sub);
        if (!target) fail(file, path, "overrides: no child \"" + sub + "\" in the prefab");
        const std::string targetPath = target->path();
        if (entry.is_array()) {
          for (const json& c : entry)
            component(*target, targetPath, c, file);
          continue;
        }
        // An object: what changes of the child, as an object entry writes it.
        if (!entry.is_object())
          fail(file, path,
               "overrides of \"" + sub + "\" must be a list of components or an object");
        static const char* allowed[] = {"tag",      "layer", "active",     "position",
                                        "rotation", "scale", "components", "children"};
        for (auto& [k, _] : entry.items())
          if (std::find(std::begin(allowed), std::end(allowed), k) == std::end(allowed))
            fail(file, targetPath, "overrides: unknown key \"" + k + "\"");
        transformAndFlags(entry, *target, file, targetPath);
        if (const json* components = member(entry, "components")) {
          if (!components->is_array()) fail(file, targetPath, "\"components\" must be a list");
          for (const json& c : *components)
            component(*target, targetPath, c, file);
        }
        if (const json* children = member(entry, "children")) {
          if (!children->is_array()) fail(file, targetPath, "\"children\" must be a list");
          for (const json& ch : *children)
            place(ch, target, docRoot, file, targetPath, depth + 1);
        }
      }
    }
    docRoot_ = savedRoot;
    if (const json* children = member(e, "children")) {
      if (!children->is_array()) fail(file, path, "\"children\" must be a list");
      for (const json& ch : *children)
        place(ch, obj, docRoot, file, path, depth + 1);
    }
    return *obj;
  }

  // The tag, layer, active flag and local transform an entry gives its object.
  void transformAndFlags(const json& e, GameObject& target, const std::string& file,
                         const std::string& path) {
    GameObject* obj = &target;
    if (const json* tag = member(e, "tag")) obj->tag = str(*tag, file, path, "tag");
    if (const json* layer = member(e, "layer")) {
      const json& l = *layer;
      if (l.is_number_integer() && !l.is_number_unsigned() && l.get<int64_t>() >= 0 &&
          l.get<int64_t>() < 32) {
        obj->layer = l.get<int>();
      } else if (l.is_number_unsigned() && l.get<uint64_t>() < 32) {
        obj->layer = static_cast<int>(l.get<uint64_t>());
      } else if (l.is_string() && engine_.layers().index(l.get<std::string>()) >= 0) {
        obj->layer = engine_.layers().index(l.get<std::string>());
      } else {
        fail(file, path, "field \"layer\": no layer " + jsonExcerpt(l));
      }
    }
    if (const json* active = member(e, "active")) {
      bool a = true;
      check(readJson(*active, a), file, path, "field \"active\"");
      obj->activeSelf_ = a;
    }
    if (const json* position = member(e, "position")) {
      Vec3 p;
      check(readJson(*position, p), file, path, "field \"position\"");
      obj->transform().setLocalPosition(p);
    }
    if (const json* rotation = member(e, "rotation")) {
      Quat q;
      check(readJson(*rotation, q), file, path, "field \"rotation\"");
      obj->transform().setLocalRotation(q);
    }
    if (const json* scale = member(e, "scale")) {
      Vec3 s;
      check(readJson(*scale, s), file, path, "field \"scale\"");
      obj->transform().setLocalScale(s);
    }
  }

  // Places one entry of a list of objects (the scene's, or an object's children) under
  // `parent`: a group prefab's objects each go in at its place, any other entry is one object.
  void place(const json& e, GameObject* parent, GameObject* docRoot, const std::string& file,
             const std::string& parentPath, int depth) {
    const std::string shownParent = parent ? parentPath : std::string("(root)");
    if (!e.is_object() || !isGroup(e, file, parent, parentPath)) {
      object(e, parent, docRoot, file, parentPath, depth, false, true);
      return;
    }
    const std::string prefab = e["prefab"].get<std::string>();
    const std::string inGroup = "prefab \"" + prefab + "\"";
    for (auto& [k, _] : e.items())
      if (k != "prefab")
        fail(file, shownParent,
             "group prefab \"" + prefab + "\": its objects go in as they are, so \"" + k +
                 "\" cannot be given (only \"prefab\")");
    if (depth >= SceneLoader::kMaxObjectDepth)
      fail(file, shownParent,
           fmt::format("objects are nested more than {} levels deep (children and prefabs)",
                       SceneLoader::kMaxObjectDepth));
    const Prefab& p = loadPrefab(prefab, file, shownParent);
    for (auto& [k, _] : p.doc->items())
      if (k != "objects") fail(inGroup, "(group)", "unknown key \"" + k + "\" beside \"objects\"");
    if (!(*p.doc)["objects"].is_array()) fail(inGroup, "(group)", "\"objects\" must be a list");
    enterPrefab(p, prefab, file, shownParent);
    // The group's references start where it is placed: its objects and their neighbours there.
    for (const json& g : (*p.doc)["objects"])
      place(g, parent, parent, inGroup, parentPath, depth + 1);
    leavePrefab();
  }

  // True when entry `e` places a group prefab: a file {"objects": [...]} of several objects
  // instead of one object. The entry's path names it in errors (its prefab may be missing).
  bool isGroup(const json& e, const std::string& file, GameObject* parent,
               const std::string& parentPath) {
    const json* prefab = member(e, "prefab");
    if (!prefab || !prefab->is_string()) return false;
    const std::string& name = prefab->get_ref<const std::string&>();
    auto it = prefabDocs_.find(name);
    return (it != prefabDocs_.end() ? it->second
                                    : loadPrefab(name, file, entryPath(e, parent, parentPath)))
        .group;
  }
  // The entry `key` of object `e`, or nullptr (one lookup where contains() and [] take two).
  static const json* member(const json& e, const char* key) {
    auto it = e.find(key);
    return it == e.end() ? nullptr : &*it;
  }
  // The path an entry's object gets (its name defaults to "GameObject").
  static std::string entryPath(const json& e, GameObject* parent, const std::string& parentPath) {
    const std::string name = e.contains("name") && e["name"].is_string()
                                 ? e["name"].get<std::string>()
                                 : std::string("GameObject");
    return parent ? parentPath + "/" + name : name;
  }

  // A prefab that contains itself, directly or through others, would never end.
  void enterPrefab(const Prefab& p, const std::string& prefab, const std::string& file,
                   const std::string& here) {
    if (prefabChain_.size() >= static_cast<size_t>(SceneLoader::kMaxPrefabNesting))
      fail(file, here,
           fmt::format("prefab instances are nested more than {} deep (\"{}\" inside \"{}\")",
                       SceneLoader::kMaxPrefabNesting, prefab, prefabNames_.back()));
    if (std::find(prefabChain_.begin(), prefabChain_.end(), p.file) != prefabChain_.end()) {
      std::string chain;
      for (const std::string& n : prefabNames_)
        chain += "\"" + n + "\" -> ";
      fail(file, here, "prefab cycle: " + chain + "\"" + prefab + "\"");
    }
    prefabChain_.push_back(p.file);
    prefabNames_.push_back(prefab);
  }
  void leavePrefab() {
    prefabChain_.pop_back();
    prefabNames_.pop_back();
  }

  void component(GameObject& obj, const std::string& path, const json& c, const std::string& file) {
    const json* typeEntry = c.is_object() ? member(c, "type") : nullptr;
    if (!typeEntry || !typeEntry->is_string())
      fail(file, path, "a component entry needs \"type\": " + jsonExcerpt(c));
    const std::string& typeName = typeEntry->get_ref<const std::string&>();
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
    struct Entry {
      const std::string* key;
      const json* value;
      bool nested;  // inside "fields"
    };
    std::vector<Entry> entries;
    for (auto it = c.begin(); it != c.end(); ++it) {
      const std::string& key = it.key();
      if (key == "fields" && it->is_object()) {
        for (auto f = it->begin(); f != it->end(); ++f)
          entries.push_back({&f.key(), &*f, true});
      } else if (key != "type") {
        entries.push_back({&key, &*it, false});
      }
    }
    for (const auto& [keyPtr, valuePtr, nested] : entries) {
      const std::string& key = *keyPtr;
      const json& value = *valuePtr;
      reading_ = Reading{&file, &path, &typeName, &key};
      if (key == "enabled" && !nested) {
        bool en = true;
        if (!readJson(value, en).empty())
          throw SceneError(reading_.text(file_) + ": expected true or false");
        comp->enabled_ = en;
        continue;
      }
      const FieldInfo* f = type->field(key);
      if (!f) {
        std::string list;
        for (const auto& [n, _] : type->fields)
          list += (list.empty() ? "" : ", ") + n;
        throw SceneError(reading_.text(file_) + ": no such field (fields of " + typeName + ": " +
                         (list.empty() ? "none" : list) + ")");
      }
      std::string err;
      try {
        err = f->read(*comp, value, *this);
      } catch (const SceneError&) {
        throw;
      } catch (const std::exception& e) {
        // A field reader that throws (a JSON accessor of the wrong type, a number it cannot
        // convert) still gives the one error line.
        err = e.what();
      }
      if (!err.empty()) throw SceneError(reading_.text(file_) + ": " + err);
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
      std::string err;
      try {
        err = f.resolve(found);
      } catch (const SceneError&) {
        throw;
      } catch (const std::exception& e) {
        err = e.what();
      }
      if (!err.empty()) throw SceneError(f.where + ": \"" + f.path + "\": " + err);
    }
    fixups_.clear();
  }

  // A prefab's document, read once per load however many objects use it (a level places
  // the same cone or barrier dozens of times).
  const Prefab& loadPrefab(const std::string& prefab, const std::string& file,
                           const std::string& here) {
    if (auto it = prefabDocs_.find(prefab); it != prefabDocs_.end()) return it->second;
    std::string why;
    const std::string path = engine_.dataAssetPath(prefab, why);
    if (path.empty()) fail(file, here, "prefab \"" + prefab + "\" refused: " + why);
    std::error_code ec;
    std::string identity = std::filesystem::weakly_canonical(path, ec).string();
    if (ec) identity = path;
    try {
      std::shared_ptr<const json> doc = engine_.documents().read(path, prefab);
      const bool group = doc->is_object() && doc->contains("objects");
      return prefabDocs_[prefab] = Prefab{identity, std::move(doc), group};
    } catch (const SceneError& e) {
      fail(file, here, std::string("prefab: ") + e.what());
    }
  }

  // ---- Progress
  // Objects that `e` (an entry of a list of objects) will build, its prefabs expanded: the
  // total the progress counts against. Only an estimate: a prefab that cannot be read counts
  // nothing here (the build reports it), and each prefab file is counted once.
  long countObjects(const json& e) {
    if (!e.is_object()) return 0;
    long n = 0;
    const json* prefab = member(e, "prefab");
    if (prefab && prefab->is_string()) {
      n += countPrefab(prefab->get_ref<const std::string&>());
    } else {
      n = 1;
    }
    if (const json* children = member(e, "children"); children && children->is_array())
      for (const json& ch : *children)
        n += countObjects(ch);
    if (const json* overrides = member(e, "overrides"); overrides && overrides->is_object())
      for (auto& [_, entry] : overrides->items())
        if (const json* children = member(entry, "children"); children && children->is_array())
          for (const json& ch : *children)
            n += countObjects(ch);
    return std::min<long>(n, SceneLoader::kMaxObjects);
  }
  long countPrefab(const std::string& name) {
    if (auto it = prefabCounts_.find(name); it != prefabCounts_.end()) return it->second;
    prefabCounts_[name] = 0;  // a prefab inside itself counts nothing more
    long n = 0;
    try {
      const Prefab& p = loadPrefab(name, file_, "(counting)");
      if (p.group) {
        if (const json* objects = member(*p.doc, "objects"); objects && objects->is_array())
          for (const json& g : *objects)
            n += countObjects(g);
      } else {
        n = countObjects(*p.doc);
      }
    } catch (const SceneError&) {
      n = 0;
    }
    n = std::min<long>(n, SceneLoader::kMaxObjects);
    prefabCounts_[name] = n;
    return n;
  }
  void countAll(const json& objects) {
    long n = 0;
    for (const json& e : objects)
      n = std::min<long>(n + countObjects(e), SceneLoader::kMaxObjects);
    total_ = static_cast<int>(n);
  }
  void tellProgress(bool last = false) {
    if (!onProgress_ || total_ <= 0) return;
    const int built = std::min(objects_, total_);
    const int hundredth = static_cast<int>(static_cast<long>(built) * 100 / total_);
    if (!last && hundredth == lastHundredth_) return;
    lastHundredth_ = hundredth;
    onProgress_(last ? total_ : built, total_);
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

  Engine& engine_;
  Scene& scene_;
  std::string file_;
  std::vector<Fixup> fixups_;
  std::unordered_map<std::string, Prefab> prefabDocs_;
  std::vector<std::string>
      prefabChain_;  // resolved files of the prefabs being built, outermost first
  std::vector<std::string> prefabNames_;  // the same, as the data names them
  GameObject* docRoot_ = nullptr;
  Reading reading_;
  std::set<std::string> pictures_;  // picture names checked in this load
  int objects_ = 0;                 // objects built in this load
  std::function<void(int, int)> onProgress_;
  std::unordered_map<std::string, long> prefabCounts_;
  int total_ = 0;  // objects this load is expected to build
  int lastHundredth_ = -1;
};

json SceneLoader::readFile(const std::string& path, const std::string& displayName) {
  std::string text;
  if (std::string why = readDataFile(path, text); !why.empty())
    throw SceneError("scene \"" + displayName + "\": " + why);
  if (jsonDepth(text) > kMaxJsonDepth)
    throw SceneError("scene \"" + displayName + "\": lists and objects nested more than " +
                     std::to_string(kMaxJsonDepth) + " levels deep");
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    // Any parse failure (bad syntax, a number beyond the range of a double) is the file's fault.
    throw SceneError("scene \"" + displayName + "\": not valid JSON: " + e.what());
  }
}

void SceneLoader::build(Scene& scene, const json& doc, const std::string& file) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw SceneError("scene \"" + file + "\": expected {\"objects\": [...]} at the top");
  Builder b(engine_, scene, file);
  if (onProgress) {
    b.onProgress_ = onProgress;
    b.countAll(doc["objects"]);
  }
  for (const json& e : doc["objects"])
    b.place(e, nullptr, nullptr, file, std::string(), 0);
  b.resolveAll();
  b.tellProgress(true);
  pictures_.assign(b.pictures_.begin(), b.pictures_.end());
}

GameObject& SceneLoader::instantiate(Scene& scene, const std::string& prefab, GameObject* parent) {
  std::string why;
  const std::string file = engine_.dataAssetPath(prefab, why);
  if (file.empty()) throw SceneError("prefab \"" + prefab + "\" refused: " + why);
  const std::shared_ptr<const json> held = engine_.documents().read(file, prefab);
  const json& doc = *held;
  if (doc.is_object() && doc.contains("objects"))
    throw SceneError("prefab \"" + prefab +
                     "\" is a group of several objects: place it in scene data, it cannot be "
                     "instantiated as one object");
  std::error_code ec;
  return instantiateEntry(scene, doc, prefab, std::filesystem::weakly_canonical(file, ec).string(),
                          parent);
}

GameObject& SceneLoader::instantiate(Scene& scene, const json& entry, const std::string& file,
                                     GameObject* parent) {
  if (!entry.is_object() || entry.contains("objects"))
    throw SceneError("\"" + file + "\": an entry to instantiate is one object");
  return instantiateEntry(scene, entry, file, {}, parent);
}

GameObject& SceneLoader::instantiateEntry(Scene& scene, const json& doc, const std::string& prefab,
                                          const std::string& canonical, GameObject* parent) {
  Builder b(engine_, scene, prefab);
  if (!canonical.empty()) {
    b.prefabChain_.push_back(canonical);
    b.prefabNames_.push_back(prefab);
  }
  const size_t before = scene.objects_.size();
  GameObject* root = nullptr;
  try {
    root =
        &b.object(doc, parent, nullptr, prefab, parent ? parent->path() : std::string(), 0, true);
    if (!canonical.empty()) root->prefab = prefab;
    b.resolveAll();
  } catch (const SceneError&) {
    // Nothing was awakened: drop whatever was built.
    std::vector<GameObject*> made;
    for (size_t i = before; i < scene.objects_.size(); ++i)
      made.push_back(scene.objects_[i].get());
    // Only the prefab's root hangs below `parent`; destroying it takes everything under it, so
    // look at an object only while it is still alive.
    for (GameObject* o : made)
      if (scene.alive(o) && (o->parent_ == parent || o == root)) scene.destroyNow(*o);
    throw;
  }
  // Wake the new objects in document order, as a scene load would.
  scene.wake({root});
  return *root;
}

}  // namespace bp
