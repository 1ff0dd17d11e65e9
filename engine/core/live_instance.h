// LiveInstance<T>: the static reference to the live instance of a manager component, and of a
// small interface that a lower layer declares and a higher one implements. It is the game's one
// way to reach another component: `staticscript`, `instance`, `Instance` and `mee` are all of
// this type.
//
//   class GameManager : public bp::Component {
//    public:
//     static inline bp::LiveInstance<GameManager> staticscript;
//     GameManager() { staticscript.bind(this); }
//   };
//   if (GameManager::staticscript) GameManager::staticscript->LevelComplete();
//
// bind() ties the reference to the component's lifecycle, in one of two ways:
//   LiveFrom::Enabled (the default) — set each time the component becomes enabled (active and
//                     enabled in the hierarchy, right before its onEnable), cleared when that
//                     same component is disabled or destroyed (right after its onDisable).
//   LiveFrom::Created — set once, right before the component's awake, and cleared only when
//                     the component is destroyed (disabling it keeps the reference).
// In both, a newer instance takes the reference over, and an older one going away leaves the
// newer one alone. Check for emptiness wherever the component may be absent.
//
// An interface (not itself a component) keeps its reference the same way; the implementing
// component binds itself, and the reference holds the interface part of it:
//   class RouterMenu { public: static inline bp::LiveInstance<RouterMenu> live; ... };
//   class MenuManager : public bp::Component, public RouterMenu {
//     MenuManager() { RouterMenu::live.bind(this); } };
//
// The reference is static storage shared by every engine of the process; an engine that ends
// leaves every reference empty, since its components all go. Main thread only.
#pragma once

#include <type_traits>

#include "engine/core/component.h"

namespace bp {

/// When a bound reference points at its component.
enum class LiveFrom {
  /// From enabling to disabling (each time).
  Enabled,
  /// From creation (awake) to destruction.
  Created,
};

template <class T>
class LiveInstance {
 public:
  LiveInstance() = default;
  LiveInstance(const LiveInstance&) = delete;
  LiveInstance& operator=(const LiveInstance&) = delete;

  /// Ties this reference to `self`'s lifecycle. Call once, in the constructor. `self` is a
  /// component that is (or derives from) T.
  template <class C>
  void bind(C* self, LiveFrom from = LiveFrom::Enabled) {
    static_assert(std::is_base_of_v<Component, C>, "bind() takes the component itself");
    static_assert(std::is_convertible_v<C*, T*>, "the component must be a T");
    T* me = self;
    self->onLifecycle([this, me, from](Lifecycle event) {
      switch (event) {
        case Lifecycle::Awake:
          if (from == LiveFrom::Created) ptr_ = me;
          break;
        case Lifecycle::Enable:
          if (from == LiveFrom::Enabled) ptr_ = me;
          break;
        case Lifecycle::Disable:
          if (from == LiveFrom::Enabled) release(me);
          break;
        case Lifecycle::Destroy:
          release(me);
          break;
      }
    });
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  bool operator==(const T* p) const { return ptr_ == p; }

  /// Makes `p` the live instance (nullptr empties it): a component that takes the reference at
  /// another moment than bind() does (at its start), and tests installing a double.
  void set(T* p) { ptr_ = p; }
  /// Empties the reference if it points at `p` (an instance going away by hand).
  void release(const T* p) {
    if (ptr_ == p) ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
};

/// Base of a small interface with one live implementer at a time (a lower layer declares it, a
/// component of a higher one implements it):
///   class GearSelector : public bp::LiveInterface<GearSelector> { ... };
///   GearTogglesUI() { GearSelector::bindLive(this); }    // the implementer
///   if (GearSelector* s = GearSelector::live()) ...      // the user
template <class T>
class LiveInterface {
 public:
  virtual ~LiveInterface() { ref_.release(this); }

  /// The live implementer, or nullptr.
  static T* live() { return static_cast<T*>(ref_.get()); }
  /// Makes `t` the live implementer (nullptr empties it); for implementers that are not
  /// components, and tests.
  static void setLive(T* t) { ref_.set(t); }
  /// Ties the live implementer to component `self`'s lifecycle (see LiveInstance::bind). Call
  /// once, in its constructor.
  template <class C>
  static void bindLive(C* self, LiveFrom from = LiveFrom::Enabled) {
    static_assert(std::is_base_of_v<T, C>, "the component must implement the interface");
    ref_.bind(self, from);
  }

 private:
  static inline LiveInstance<LiveInterface> ref_;
};

}  // namespace bp
