// Component: a piece of behaviour or data attached to a GameObject.
//
// Lifecycle, in the order the engine guarantees:
//   constructor  — while a scene is being built, before fields are filled; do nothing here
//                  but default values (and LiveInstance::bind).
//   awake        — once, when the component is first active: for a loaded scene, after every
//                  object, field and reference of the whole scene is in place; components are
//                  awakened in document order (depth first, then component order), each one
//                  immediately followed by its onEnable.
//   onEnable     — each time it becomes active and enabled (its object active in hierarchy).
//   start        — once, before its first fixed update / update: at the start of the next
//                  frame after it was first enabled, in the order of first enabling. Starts of
//                  one scene therefore run in document order.
//   fixedUpdate  — every physics step (0.02 s of scaled time; none while time scale is 0).
//   update       — once per frame; then routines and delayed calls; then lateUpdate.
//   onDisable    — each time it stops being active and enabled, and before onDestroy.
//   onDestroy    — once, when it or its object is destroyed (only if awake ran).
// During a frame: components created or enabled mid-frame get no update in that frame and
// start at the beginning of the next. Scene::destroy is deferred to the end of the frame
// (disable/destroy run then); a destroyed component gets no further callbacks.
// Disabling a component or deactivating its object stops its routines and delayed calls.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/lifetime_token.h"
#include "engine/core/routine.h"
#include "engine/core/value.h"

namespace bp {

class Engine;
class GameObject;
class Scene;
class Transform;
struct Time;
struct TypeInfo;

/// Moments of a component's life that outside helpers (LiveInstance) can follow.
enum class Lifecycle {
  /// Right before awake.
  Awake,
  /// Right before onEnable.
  Enable,
  /// Right after onDisable.
  Disable,
  /// As soon as it or its object is destroyed (onDestroy follows at the end of the frame).
  Destroy,
};

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  /// Time of the engine (shortcut for engine().time()).
  const Time& time() const;
  /// Registered type, or nullptr for a type that was never registered.
  const TypeInfo* type() const { return type_; }
  /// Registered type name, or "?" when unregistered.
  std::string_view typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy (and not destroyed).
  bool isActiveAndEnabled() const { return live_; }

  /// \name Routines
  ///@{
  /// Starts a routine owned by this component; runs it at once up to its first wait.
  /// Logs and ignores the request when the component is not active and enabled.
  RoutineId startRoutine(Routine r);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();
  ///@}

  /// \name Delayed calls (scaled time)
  /// C++ code calls its own operations later by member: `invoke(&PreFailOffer::CallExit, 0.3f)`, so
  /// a misspelt operation does not compile. The by-name forms are for scene data and the calls the
  /// game's contract gives by name. Both kinds share one queue, run in the order they fall due, and
  /// end when the component is disabled.
  ///@{
  /// Calls `fn` on this component after `seconds` (then every `repeat` seconds if repeat > 0).
  template <class C>
  void invoke(void (C::*fn)(), float seconds, float repeat = 0.0f) {
    static_assert(std::is_base_of_v<Component, C>, "an operation of a component");
    scheduleCall(
        memberKey(fn), [this, fn] { (static_cast<C&>(*this).*fn)(); }, seconds, repeat);
  }
  /// Cancels pending calls of `fn`.
  template <class C>
  void cancelInvoke(void (C::*fn)()) {
    cancelInvoke(std::string_view(memberKey(fn)));
  }
  /// True if a call of `fn` is pending.
  template <class C>
  bool isInvoking(void (C::*fn)()) const {
    return isInvoking(std::string_view(memberKey(fn)));
  }
  /// Calls operation `op` of this component after `seconds` (and then every `repeat` seconds
  /// if repeat > 0). An unknown name logs one line and schedules nothing.
  void invoke(std::string_view op, float seconds, float repeat = 0.0f);
  /// Cancels pending calls of `op` (all pending calls, by name or by member, when empty).
  void cancelInvoke(std::string_view op = {});
  /// True if a call of `op` (any call when empty) is pending.
  bool isInvoking(std::string_view op = {}) const;
  ///@}

  /// Calls a named operation of this component's type. Unknown names log and do nothing.
  bool call(std::string_view op, const Value& arg = {});

  /// Registers a hook run at each Lifecycle moment of this component. Used by LiveInstance;
  /// rarely needed otherwise.
  void onLifecycle(std::function<void(Lifecycle)> hook) {
    lifecycleHooks_.push_back(std::move(hook));
  }

  /// Wraps a callback (a rewarded video, a network reply) so that it does nothing once this
  /// component has been destroyed. See LifetimeToken.
  template <class F>
  auto guard(F fn) {
    return lifetime_.guard(std::move(fn));
  }

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class SceneLoader;
  void refreshLive();
  void runLifecycleHooks(Lifecycle event);
  void scheduleCall(std::string key, std::function<void()> call, float seconds, float repeat);
  /// Key of a member in the delayed-call queue: its bytes, after a mark no name starts with.
  template <class M>
  static std::string memberKey(M fn) {
    std::string key(1 + sizeof(fn), '\0');
    key[0] = '\x01';
    std::memcpy(key.data() + 1, &fn, sizeof(fn));
    return key;
  }
  // destroyed_ and its announcement (guarded callbacks expire, Destroy hooks run). An object
  // being destroyed announces it at once and is marked at the end of the frame.
  void markDestroyed();
  void announceDestroyed();

  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  /// Position in its scene's creation order (Scene::running_ is sorted by it).
  uint64_t order_ = 0;
  std::vector<std::function<void(Lifecycle)>> lifecycleHooks_;
  LifetimeToken lifetime_;
  bool enabled_ = true;
  bool live_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool announcedDestroy_ = false;
  bool hasUpdate_ = true;
};

}  // namespace bp
