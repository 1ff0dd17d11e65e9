/*
 * Keeps one scene's objects and components and takes them through waking, first start, the update
 * phases, deferred destruction and moves to another scene. Raw component pointers sit in
 * components_ once registered, in pendingStart_ while waiting to start and in running_ once
 * started. Ownership lies in objects_ and in each object's own component list, so whatever frees
 * an object or component must also purge those raw lists. destroy() disables at once and queues
 * the removal, which flushDestroyed() carries out. A newly queued component joins the update loops
 * only after runStarts() has handled it.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace bp {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex), routines_(*this) {}

Scene::~Scene() {
  // Every live component is disabled, then destroyed, children before their parents' siblings
  // in document order; systems go last.
  if (activated_) {
    // The tree is flattened before any callback runs, so both passes below visit the same objects
    // in the same order.
    std::vector<GameObject*> order;
    for (GameObject* r : roots_)
      collectDepthFirst(*r, order);
    for (GameObject* o : order)
      for (auto& c : o->components_)
        if (c->live_) {
          // Cleared before the callback, so code reached from onDisable() already sees the
          // component as not live.
          c->live_ = false;
          c->onDisable();
          c->runLifecycleHooks(Lifecycle::Disable);
        }
    // A separate pass: every onDisable() has finished before the first onDestroy() runs.
    for (GameObject* o : order)
      for (auto& c : o->components_) {
        if (c->awoken_ && !c->destroyed_) c->onDestroy();
        c->markDestroyed();
      }
  }
  for (auto& s : systems_)
    for (Component* c : components_)
      s->componentDestroyed(*c);
  // Routines may hold pointers into components: end them before the objects go.
  routines_.clear();
  // Explicit because members are otherwise destroyed in reverse order of declaration, which would
  // end systems_ before objects_. This way component destructors run while the systems still
  // exist.
  objects_.clear();
  live_.clear();
  systems_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* o = objects_.back().get();
  live_.insert(o);
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    roots_.push_back(o);
  }
  return *o;
}

// Order numbers only grow, so appending keeps components_ sorted by order_.
void Scene::registerComponent(Component& c) {
  c.order_ = nextOrder_++;
  components_.push_back(&c);
}

// Binary search by order_, which needs running_ to be sorted already. With orders 0, 2 and 5
// present, a component of order 3 goes in before 5, even if it started long after 5 did.
void Scene::addRunning(Component& c) {
  auto at = std::upper_bound(running_.begin(), running_.end(), c.order_,
                             [](uint64_t order, const Component* r) { return order < r->order_; });
  running_.insert(at, &c);
}

void Scene::queueStart(Component& c) {
  c.startQueued_ = true;
  pendingStart_.push_back(&c);
}

void Scene::destroy(GameObject& obj) {
  if (obj.destroyPending_) return;
  // Disable first (so the object is gone from the game at once), remove at the end of frame.
  std::vector<GameObject*> sub;
  collectDepthFirst(obj, sub);
  for (GameObject* o : sub)
    for (auto& c : o->components_)
      if (c->live_) {
        c->live_ = false;
        routines_.stopAll(*c);
        routines_.cancelInvoke(*c, {});
        c->onDisable();
        c->runLifecycleHooks(Lifecycle::Disable);
      }
  for (GameObject* o : sub) {
    o->destroyPending_ = true;
    for (auto& c : o->components_)
      c->announceDestroyed();
  }
  // Only the top object is queued; destroyNow() collects the subtree again when it removes it.
  pendingDestroyObjects_.push_back(&obj);
}

void Scene::destroy(Component& c) {
  if (c.destroyed_) return;
  if (c.live_) {
    c.live_ = false;
    routines_.stopAll(c);
    routines_.cancelInvoke(c, {});
    c.onDisable();
    c.runLifecycleHooks(Lifecycle::Disable);
  }
  c.markDestroyed();
  // The component stays in its owner's list, and its memory stays valid, until the flush.
  pendingDestroyComponents_.push_back(&c);
}

// Leading slashes are dropped, so "/A/B" looks for a root "A" and hands "B" to that root's own
// find(). Only the first matching root not awaiting destruction is followed: if "B" is not below
// it, a second root named "A" is not tried.
GameObject* Scene::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/')
    path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots_)
    if (r->name_ == first && !r->destroyPending_)
      return slash == std::string_view::npos ? r : r->find(path.substr(slash + 1));
  return nullptr;
}

GameObject* Scene::findByName(std::string_view name) const {
  for (GameObject* r : roots_) {
    if (r->destroyPending_) continue;
    if (r->name_ == name) return r;
    if (GameObject* f = r->findInDescendants(name)) return f;
  }
  return nullptr;
}

// Appends a parent before its children: A with children B and D, where B holds C, gives A, B, C,
// D. This is the document order that the other methods rely on.
void Scene::collectDepthFirst(GameObject& o, std::vector<GameObject*>& out) const {
  out.push_back(&o);
  for (GameObject* ch : o.children_)
    collectDepthFirst(*ch, out);
}

std::vector<GameObject*> Scene::findWithTag(std::string_view tag) const {
  std::vector<GameObject*> all, out;
  for (GameObject* r : roots_)
    collectDepthFirst(*r, all);
  for (GameObject* o : all)
    if (o->tag == tag && o->activeInHierarchy()) out.push_back(o);
  return out;
}

bool Scene::alive(const GameObject* obj) const {
  if (!obj) return false;
  // The set lookup comes first and uses only the address, so a pointer to an object already freed
  // is not dereferenced.
  return live_.count(obj) > 0 && !obj->destroyPending_;
}

void Scene::activate() {
  activated_ = true;
  wake(roots_);
}

void Scene::wake(std::vector<GameObject*> roots) {
  std::vector<GameObject*> order;
  for (GameObject* r : roots)
    collectDepthFirst(*r, order);
  for (GameObject* o : order) {
    // A component added while its object wakes waits for the object's next refresh.
    std::vector<Component*> list;
    for (auto& c : o->components_)
      list.push_back(c.get());
    for (Component* c : list)
      c->refreshLive();
  }
}

void Scene::runStarts() {
  // Starts queued by another start run in the same pass (they were enabled before this frame's
  // updates), so loop until the queue is empty.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // Cleared even when the component is skipped below, since the entry leaves the queue either
    // way.
    c->startQueued_ = false;
    if (c->started_ || c->destroyed_) continue;
    if (!c->live_) continue;  // disabled before it could start: starts when enabled again
    c->started_ = true;
    addRunning(*c);
    c->start();
  }
  pendingStart_.clear();
}

void Scene::runFixedUpdate() {
  // The count is fixed up front so later additions wait for the next pass, while the second bound
  // stops the loop if running_ shrinks: with 5 at the start and 3 left, it ends at 3.
  const size_t n = running_.size();
  for (size_t i = 0; i < n && i < running_.size(); ++i) {
    Component* c = running_[i];
    if (c->live_) c->fixedUpdate();
  }
  for (auto& s : systems_)
    s->fixedStep(engine_.time().fixedDeltaTime);
  routines_.tick(true);
}

void Scene::runUpdate() {
  // Indexed, since a hook may create a system through system<T>() and so grow systems_; the new
  // one is then reached in this same loop.
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->preUpdate();
  const size_t n = running_.size();
  for (size_t i = 0; i < n && i < running_.size(); ++i) {
    Component* c = running_[i];
    if (c->live_) c->update();
  }
  routines_.tick(false);
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->update();
}

void Scene::runLateUpdate() {
  const size_t n = running_.size();
  for (size_t i = 0; i < n && i < running_.size(); ++i) {
    Component* c = running_[i];
    if (c->live_) c->lateUpdate();
  }
  for (size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->lateUpdate();
}

void Scene::destroyNow(GameObject& obj) {
  std::vector<GameObject*> sub;
  collectDepthFirst(obj, sub);
  for (GameObject* o : sub)
    for (auto& c : o->components_) {
      if (c->awoken_ && !c->destroyed_) c->onDestroy();
      c->markDestroyed();
      for (auto& s : systems_)
        s->componentDestroyed(*c);
      // Comes after onDestroy(), so routines or delayed calls started there are ended too.
      routines_.stopAll(*c);
      routines_.cancelInvoke(*c, {});
    }
  // Gathered while the components still exist; the raw lists must lose these pointers before
  // objects_ frees their targets.
  std::vector<Component*> dead;
  for (GameObject* o : sub)
    for (auto& c : o->components_)
      dead.push_back(c.get());
  std::erase_if(components_,
                [&](Component* c) { return std::find(dead.begin(), dead.end(), c) != dead.end(); });
  std::erase_if(running_,
                [&](Component* c) { return std::find(dead.begin(), dead.end(), c) != dead.end(); });
  std::erase_if(pendingStart_,
                [&](Component* c) { return std::find(dead.begin(), dead.end(), c) != dead.end(); });
  // Only the top object is unlinked, because its descendants are linked from objects that go with
  // it.
  if (obj.parent_)
    std::erase(obj.parent_->children_, &obj);
  else
    std::erase(roots_, &obj);
  for (GameObject* o : sub)
    live_.erase(o);
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) {
    return std::find(sub.begin(), sub.end(), p.get()) != sub.end();
  });
}

void Scene::flushDestroyed() {
  // Repeats because onDestroy() may queue more destruction. Each round takes the lists into locals
  // first, so new entries do not disturb the loops.
  while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
    auto objs = std::move(pendingDestroyObjects_);
    pendingDestroyObjects_.clear();
    for (GameObject* o : objs)
      if (live_.count(o)) destroyNow(*o);
    auto comps = std::move(pendingDestroyComponents_);
    pendingDestroyComponents_.clear();
    for (Component* c : comps) {
      GameObject* o = c->owner_;
      if (!live_.count(o)) continue;
      if (c->awoken_) c->onDestroy();
      for (auto& s : systems_)
        s->componentDestroyed(*c);
      routines_.stopAll(*c);
      std::erase(components_, c);
      std::erase(running_, c);
      std::erase(pendingStart_, c);
      // This frees the component, so it has to follow the erasures from the raw lists.
      std::erase_if(o->components_,
                    [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
  }
}

void Scene::moveRootTo(GameObject& root, Scene& other) {
  if (root.parent_) {
    log::warn("\"{}\": only root objects can be kept alive across scene loads", root.path());
    return;
  }
  std::vector<GameObject*> sub;
  collectDepthFirst(root, sub);
  std::erase(roots_, &root);
  other.roots_.push_back(&root);
  for (GameObject* o : sub) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == o; });
    // Only the owning pointer moves. The object keeps its address, so pointers to it and its
    // components stay valid.
    other.objects_.push_back(std::move(*it));
    objects_.erase(it);
    live_.erase(o);
    other.live_.insert(o);
    o->scene_ = &other;
    for (auto& c : o->components_) {
      routines_.transfer(*c, other.routines_);
      std::erase(components_, c.get());
      // A fresh number from the target scene keeps its lists sorted under push_back. An old order
      // of 2 appended after 0 to 9 would break the search in addRunning().
      c->order_ = other.nextOrder_++;
      other.components_.push_back(c.get());
      if (c->started_) {
        std::erase(running_, c.get());
        other.running_.push_back(c.get());
      }
      if (c->startQueued_) {
        std::erase(pendingStart_, c.get());
        other.pendingStart_.push_back(c.get());
      }
    }
  }
  // The target may never have gone through activate(); without this flag its destructor would skip
  // the disable and destroy callbacks.
  other.activated_ = true;
}

}  // namespace bp
