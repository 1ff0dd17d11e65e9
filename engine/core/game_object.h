// GameObject: a named node of a scene with a transform, a tag, a layer, an active flag,
// children and components.
//
// Ownership: the Scene owns every object and component; hold plain pointers only while the
// object lives (a destroyed object is removed at the end of the frame; Scene::alive tells).
// Objects are created through Scene::createObject or the scene loader, never directly.
//
// Activity: an object is active in the hierarchy when it and all its parents are active.
// Components of inactive objects get no callbacks at all; activating the object later runs
// awake (if it never ran), enable and, before the next frame's updates, start.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/transform.h"
#include "engine/core/value.h"

namespace bp {

class Component;
class Scene;
struct TypeInfo;

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  /// Path from the scene root, "A/B/C".
  std::string path() const;

  std::string tag = "Untagged";
  /// Layer index 0..31 (names live in the engine's layer table).
  int layer = 0;
  /// The prefab file (relative to the asset folder) this object was placed from; empty for an
  /// object written out in its scene or created in code. Copies of it are made from this file.
  std::string prefab;

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// \name Activity
  ///@{
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  /// Activates or deactivates this object; components below get enable/disable at once.
  void setActive(bool active);
  ///@}

  /// \name Hierarchy
  ///@{
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// Re-parents (nullptr makes it a root). Keeps the world pose when `keepWorld` is true.
  void setParent(GameObject* parent, bool keepWorld = true);
  /// Child at a relative path "B/C" below this object, or nullptr.
  GameObject* find(std::string_view relativePath) const;
  /// First descendant (depth first, this object excluded) with that name, or nullptr.
  GameObject* findInDescendants(std::string_view name) const;
  /// True if `other` is this object or one of its ancestors.
  bool isChildOf(const GameObject& other) const;
  ///@}

  /// \name Components
  /// Lookups cost one dynamic_cast per component of the object; cache results in start.
  ///@{
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  /// Searches this object and its descendants (inactive ones only when `includeInactive`).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;
  /// Adds a component of a C++ type; awake and enable run at once if the object is active.
  template <class T, class... Args>
  T* addComponent(Args&&... args);
  /// Adds a component by its registered type name; nullptr (and a log line) if unknown.
  Component* addComponent(std::string_view typeName);
  /// Component by registered type name, or nullptr.
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  ///@}

  /// Calls the named operation on every component of this object that has it. Logs one line
  /// and does nothing when none has it. Returns true if at least one was called.
  bool sendMessage(std::string_view op, const Value& arg = {});

  /// True once Scene::destroy has been called for it (it is removed at the end of the frame).
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Scene;
  friend class Component;
  friend class SceneLoader;
  Component* attach(std::unique_ptr<Component> c, std::type_index type);
  void propagateActivity(bool wasActive);

  Scene* scene_;
  std::string name_;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
};

/// Shows or hides `obj` (GameObject::setActive) when there is one: a scene reference left empty
/// is skipped rather than dereferenced.
inline void setActive(GameObject* obj, bool active) {
  if (obj) obj->setActive(active);
}

}  // namespace bp

#include "engine/core/component.h"

namespace bp {

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (GameObject* ch : children_)
    if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (T* t : getComponents<T>())
    out.push_back(t);
  for (GameObject* ch : children_)
    for (T* t : ch->getComponentsInChildren<T>(includeInactive))
      out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

namespace detail {
template <class C>
C* componentOf(GameObject* o) {
  return o->getComponent<C>();
}
}  // namespace detail

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  attach(std::move(c), typeid(T));
  return raw;
}

}  // namespace bp
