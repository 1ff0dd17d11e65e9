// LiveRef<T>: the static reference to the live instance of a manager component.
//
//   class GameManager : public bp::Component {
//    public:
//     static inline bp::LiveRef<GameManager> instance;
//     GameManager() { instance.bind(this); }
//   };
//   if (GameManager::instance) GameManager::instance->LevelComplete();
//
// bind() makes the reference point at the component when it is awakened or enabled, and
// clears it when that same component is disabled or destroyed (a newer instance that has
// taken the reference over is left alone). Check for emptiness wherever the manager may be
// absent.
#pragma once

#include "engine/core/component.h"

namespace bp {

template <class T>
class LiveRef {
 public:
  /// Ties this reference to `self`'s lifecycle. Call once, in the constructor.
  void bind(T* self) {
    self->onLiveChanged([this, self](bool live) {
      if (live)
        ptr_ = self;
      else if (ptr_ == self)
        ptr_ = nullptr;
    });
  }
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  bool operator==(const T* p) const { return ptr_ == p; }
  /// Forces the reference (tests use it to install a double).
  void set(T* p) { ptr_ = p; }

 private:
  T* ptr_ = nullptr;
};

}  // namespace bp
