/*
 * Drives a component through its lifecycle and passes its routines and delayed calls on to the
 * scene's routine queue. State changes meet in refreshLive, which compares the wanted state
 * (enabled, with an active object) with live_ and runs callbacks only for a difference. The flags
 * record which one-time moments have already passed.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace bp {

Component::~Component() {
  markDestroyed();
}

void Component::markDestroyed() {
  destroyed_ = true;
  announceDestroyed();
}

void Component::announceDestroyed() {
  if (announcedDestroy_) return;
  // Set before the hooks run, so a hook that leads back here does not announce twice.
  announcedDestroy_ = true;
  lifetime_.expire();
  runLifecycleHooks(Lifecycle::Destroy);
}

// owner_ is still null while the constructor runs, so this and the accessors below cannot be used
// there.
Transform& Component::transform() const {
  return owner_->transform();
}
Scene& Component::scene() const {
  return owner_->scene();
}
Engine& Component::engine() const {
  return owner_->scene().engine();
}
const Time& Component::time() const {
  return engine().time();
}
std::string_view Component::typeName() const {
  return type_ ? std::string_view(type_->name) : "?";
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refreshLive();
}

void Component::refreshLive() {
  // Before the scene is activated, setEnabled only stores the flag; no callback runs.
  if (destroyed_ || !owner_->scene_->activated_) return;
  const bool want = enabled_ && owner_->activeInHierarchy();
  if (!awoken_) {
    // Awake runs when the object first becomes active, even if the component is disabled.
    if (!owner_->activeInHierarchy()) return;
    // Set before the hooks and awake, because either may change the enabled state and re-enter
    // this method; awake would then run again.
    awoken_ = true;
    runLifecycleHooks(Lifecycle::Awake);
    awake();
    // awake may have destroyed the component or switched it off, and then onEnable must not
    // follow.
    if (destroyed_) return;
    if (!(enabled_ && owner_->activeInHierarchy())) return;
  }
  if (want == live_) return;
  live_ = want;
  if (live_) {
    runLifecycleHooks(Lifecycle::Enable);
    onEnable();
    // live_ is read again because onEnable may have disabled the component; the other two flags
    // prevent a second queueing.
    if (!started_ && !startQueued_ && live_) scene().queueStart(*this);
  } else {
    // live_ is already false here, so startRoutine refuses a routine requested from onDisable.
    scene().routines().stopAll(*this);
    scene().routines().cancelInvoke(*this, {});
    onDisable();
    runLifecycleHooks(Lifecycle::Disable);
  }
}

void Component::runLifecycleHooks(Lifecycle event) {
  for (auto& h : lifecycleHooks_)
    h(event);
}

RoutineId Component::startRoutine(Routine r) {
  if (!live_) {
    log::warn("\"{}\" {}: a routine cannot start while the component is inactive", owner_->path(),
              typeName());
    return 0;
  }
  return scene().routines().start(*this, std::move(r));
}

void Component::stopRoutine(RoutineId id) {
  scene().routines().stop(id);
}
void Component::stopAllRoutines() {
  scene().routines().stopAll(*this);
}

void Component::invoke(std::string_view op, float seconds, float repeat) {
  // Checking the name now puts the warning at the faulty request instead of at the moment the call
  // falls due.
  if (!type_ || !type_->op(op)) {
    log::warn("\"{}\" {}: no operation \"{}\" to call later", owner_->path(), typeName(), op);
    return;
  }
  scene().routines().invoke(*this, std::string(op), seconds, repeat);
}

// The key stands where an operation name would, which is how cancelInvoke and isInvoking find a
// call made by member pointer.
void Component::scheduleCall(std::string key, std::function<void()> call, float seconds,
                             float repeat) {
  scene().routines().invoke(*this, std::move(key), seconds, repeat, std::move(call));
}

void Component::cancelInvoke(std::string_view op) {
  scene().routines().cancelInvoke(*this, op);
}

bool Component::isInvoking(std::string_view op) const {
  return owner_->scene().routines().isInvoking(*this, op);
}

bool Component::call(std::string_view op, const Value& arg) {
  const OpInfo* o = type_ ? type_->op(op) : nullptr;
  if (!o) {
    log::warn("\"{}\" {}: no operation \"{}\"", owner_->path(), typeName(), op);
    return false;
  }
  return o->call(*this, arg);
}

}  // namespace bp
