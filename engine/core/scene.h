// Scene: the objects, components and per-scene systems of one loaded scene.
//
// The Engine owns its scenes: the active scene (replaced by each scene load) and the
// keep-alive scene, which holds the objects marked with a KeepAlive component for the whole
// run. Objects and components are owned by their scene. Tree changes during a frame are
// safe: new components join the update lists at the next frame, destroyed ones are removed
// at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace bp {

class Engine;
class Scene;

/// Per-scene service (physics world, tweens, UI canvas...). Created on first use through
/// Scene::system<T>() with a constructor taking Scene&; destroyed with the scene, after every
/// component of the scene has been destroyed. Hooks run in order of creation.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// After the fixed updates of the components, once per physics step (seconds).
  virtual void fixedStep(float /*dt*/) {}
  /// Before the components' updates (input routing, UI events).
  virtual void preUpdate() {}
  /// After the components' updates and routines, before late updates (tweens).
  virtual void update() {}
  /// After the components' late updates (cameras that follow).
  virtual void lateUpdate() {}
  /// Once per frame when a window exists, after late updates.
  virtual void render() {}
  /// Before a component of this scene is destroyed, so systems can drop pointers to it.
  virtual void componentDestroyed(Component& /*c*/) {}
};

/// Runs the routines and delayed calls of one scene.
class RoutineRunner {
 public:
  explicit RoutineRunner(Scene& scene) : scene_(scene) {}
  ~RoutineRunner();
  RoutineId start(Component& owner, Routine r);
  void stop(RoutineId id);
  void stopAll(const Component& owner);
  /// Resumes routines whose wait is over (`fixed`: only those waiting for the physics step).
  void tick(bool fixed);
  /// A delayed call: by `op` name, or `call` (a typed one; `op` is then its key).
  void invoke(Component& owner, std::string op, float seconds, float repeat,
              std::function<void()> call = {});
  void cancelInvoke(const Component& owner, std::string_view op);
  bool isInvoking(const Component& owner, std::string_view op) const;
  /// Hands the routines and delayed calls of `owner` to another runner (keep-alive moves).
  void transfer(const Component& owner, RoutineRunner& to);
  /// Ends every routine and delayed call.
  void clear();
  Scene& scene() const { return scene_; }
  /// Called by awaitables: records the wait of the running routine.
  void suspend(Routine::Handle h, RoutineWait wait);

 private:
  struct Entry {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;  // the outermost routine
    bool dead = false;
  };
  struct Delayed {
    Component* owner;
    std::string op;
    double due;
    float repeat;
    bool dead = false;
    std::function<void()> call;
  };
  bool ready(Routine::Handle h, bool fixed) const;
  // Settles finished children of routine `id`; false once the routine has finished. Takes the
  // id, not the entry: a parent resumed here may start routines and so move entries_.
  bool resume(RoutineId id);
  Entry* entry(RoutineId id);
  void sweep();  // frees stopped routines unless routine code is running
  Scene& scene_;
  std::vector<Entry> entries_;
  std::vector<Delayed> delayed_;
  RoutineId nextId_ = 1;
  int busy_ = 0;
};

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  /// Index in the build list, or -1 for a scene opened from outside it.
  int buildIndex() const { return buildIndex_; }

  /// \name Objects
  ///@{
  /// Creates an empty active object (a root unless `parent`).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// Destroys the object and its children at the end of the frame.
  void destroy(GameObject& obj);
  /// Destroys one component at the end of the frame.
  void destroy(Component& c);
  /// Object at "A/B/C" from the scene root (inactive ones included), or nullptr.
  GameObject* find(std::string_view path) const;
  /// First object with that name anywhere in the scene (document order), or nullptr.
  GameObject* findByName(std::string_view name) const;
  /// Active objects with that tag, in document order.
  std::vector<GameObject*> findWithTag(std::string_view tag) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  /// Number of live objects.
  size_t objectCount() const { return objects_.size(); }
  /// True if `obj` is an object of this scene that has not been removed.
  bool alive(const GameObject* obj) const;
  /// First active component of type T in the scene (document order), or nullptr.
  template <class T>
  T* findComponent() const;
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const;
  ///@}

  /// The scene's system of type T, created on first use.
  template <class T>
  T& system();
  /// The scene's system of type T if it exists.
  template <class T>
  T* findSystem() const;
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  RoutineRunner& routines() { return routines_; }

  /// \name Frame phases (called by the Engine)
  ///@{
  void runStarts();
  void runFixedUpdate();
  void runUpdate();
  void runLateUpdate();
  void flushDestroyed();
  /// Awakens and enables every component of a freshly built scene, in document order.
  void activate();
  /// Moves a root object (and its subtree) into `other` (keep-alive scene).
  void moveRootTo(GameObject& root, Scene& other);
  ///@}

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneLoader;
  void registerComponent(Component& c);
  void queueStart(Component& c);
  /// Adds a component that has just started to running_, keeping creation order.
  void addRunning(Component& c);
  void collectDepthFirst(GameObject& o, std::vector<GameObject*>& out) const;
  /// Awakens and enables every component below `roots` (taken by value: waking may add roots),
  /// objects in document order, each object's components in their order.
  void wake(std::vector<GameObject*> roots);
  void destroyNow(GameObject& obj);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::unordered_set<const GameObject*> live_;  // every object of objects_, for alive()
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;  // creation order
  // The components that have started, in creation order: the update loops walk only these, so
  // the inactive levels of a gameplay scene (thousands of components that never wake) cost
  // nothing per frame.
  std::vector<Component*> running_;
  uint64_t nextOrder_ = 0;
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroyObjects_;
  std::vector<Component*> pendingDestroyComponents_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  std::unordered_map<std::type_index, SceneSystem*> systemByType_;
  RoutineRunner routines_;
  bool activated_ = false;
  bool iterating_ = false;
};

template <class T>
T* Scene::findComponent() const {
  for (Component* c : components_)
    if (c->isActiveAndEnabled())
      if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Scene::findComponents(bool includeInactive) const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (includeInactive || c->isActiveAndEnabled())
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  return out;
}

template <class T>
T& Scene::system() {
  if (T* s = findSystem<T>()) return *s;
  auto s = std::make_unique<T>(*this);
  T& ref = *s;
  systemByType_[typeid(T)] = s.get();
  systems_.push_back(std::move(s));
  return ref;
}

template <class T>
T* Scene::findSystem() const {
  auto it = systemByType_.find(typeid(T));
  return it == systemByType_.end() ? nullptr : static_cast<T*>(it->second);
}

}  // namespace bp
