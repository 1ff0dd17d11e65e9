/*
 * Keeps the object tree of a scene and the components attached to its objects. An object hangs
 * either in its parent's children_ or in the scene's roots_, and setParent moves it between these
 * lists. Activity depends on the whole chain of ancestors, so switching or moving an object makes
 * the components of its subtree recheck whether they are live. Components enter through attach,
 * and sendMessage later finds their operations through the type stored there.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace bp {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return !destroyPending_;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  propagateActivity(was);
}

void GameObject::propagateActivity(bool /*wasActive*/) {
  // Enable/disable every component below, parents before children.
  for (auto& c : components_)
    c->refreshLive();
  // Walks a copy, because a setParent during the walk would change children_ under the loop.
  for (GameObject* ch : std::vector<GameObject*>(children_))
    ch->propagateActivity(false);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  // isChildOf counts the object itself, so this also refuses to make an object its own parent.
  if (parent && parent->isChildOf(*this)) {
    log::error("cannot make \"{}\" a child of its own descendant \"{}\"", path(), parent->path());
    return;
  }
  // The world pose must be read before relinking; afterwards it would be computed against the new
  // parent.
  const Vec3 wp = transform_.position();
  const Quat wr = transform_.rotation();
  const Vec3 ws = transform_.lossyScale();
  const bool was = activeInHierarchy();
  if (parent_)
    std::erase(parent_->children_, this);
  else
    std::erase(scene_->roots_, this);
  parent_ = parent;
  transform_.moved();
  if (parent_)
    parent_->children_.push_back(this);
  else
    scene_->roots_.push_back(this);
  if (keepWorld) {
    transform_.setPosition(wp);
    transform_.setRotation(wr);
    const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1.0f);
    // Dividing by the parent's scale keeps the world size: 2 under a parent of 4 becomes 0.5
    // locally. An axis where the parent has scale 0 takes the world value undivided.
    transform_.setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z});
  }
  if (was != activeInHierarchy()) propagateActivity(was);
}

// An empty path gives the object itself, and empty steps are skipped, so "a//b" equals "a/b".
// There is no backtracking: of two children named "a" the first is followed, even if only the
// second has a "b".
GameObject* GameObject::find(std::string_view relativePath) const {
  const GameObject* cur = this;
  while (!relativePath.empty()) {
    const size_t slash = relativePath.find('/');
    const std::string_view part = relativePath.substr(0, slash);
    relativePath =
        slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (GameObject* ch : cur->children_)
      if (ch->name_ == part && !ch->destroyPending_) {
        next = ch;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

// Depth first: a match below the first child wins over a second child of that name.
GameObject* GameObject::findInDescendants(std::string_view name) const {
  for (GameObject* ch : children_) {
    if (ch->destroyPending_) continue;
    if (ch->name_ == name) return ch;
    if (GameObject* f = ch->findInDescendants(name)) return f;
  }
  return nullptr;
}

bool GameObject::isChildOf(const GameObject& other) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

Component* GameObject::addComponent(std::string_view typeName) {
  const TypeInfo* t = scene_->engine().types().find(typeName);
  if (!t || !t->create) {
    log::error("\"{}\": no component type \"{}\"", path(), typeName);
    return nullptr;
  }
  Component* c = attach(t->create(), t->cppType);
  return c;
}

Component* GameObject::getComponent(std::string_view typeName) const {
  for (const auto& c : components_)
    if (c->type_ && c->type_->name == typeName) return c.get();
  return nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> c, std::type_index type) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->type_ = scene_->engine().types().find(type);
  components_.push_back(std::move(c));
  scene_->registerComponent(*raw);
  // Before the scene is activated, components are only registered and do not go live here.
  if (scene_->activated_) raw->refreshLive();
  return raw;
}

bool GameObject::sendMessage(std::string_view op, const Value& arg) {
  bool any = false;
  // Copy: an operation may add components to this object.
  std::vector<Component*> list;
  for (auto& c : components_)
    list.push_back(c.get());
  // destroyed_ is tested just before each call, so a component destroyed by an earlier operation
  // is passed over.
  for (Component* c : list)
    if (c->type_ && c->type_->op(op) && !c->destroyed_) {
      c->type_->op(op)->call(*c, arg);
      any = true;
    }
  if (!any) log::warn("\"{}\": no component has an operation \"{}\"", path(), op);
  return any;
}

}  // namespace bp
