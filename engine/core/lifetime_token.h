// LifetimeToken: guards callbacks that may arrive after their receiver has gone.
//
// A rewarded video, a network reply or a platform call-back can come back after the component
// that asked for it has been destroyed (the player left the scene meanwhile). The receiver owns
// a token and wraps its callback in guard(); the wrapped callback does nothing once the token
// has expired (the owner was destroyed, or expire() was called). Every component has one
// already, expired as soon as the component or its object is destroyed:
//
//   AdManager::instance->ShowRewardVideoWithCallback(guard([this](bool rewarded) {
//     if (rewarded) Continue();
//   }));
//
// A plain object that hands out callbacks keeps its own token as a member (`token_.guard(...)`). The guarded
// callback holds only a weak reference: it may outlive the token and be called, copied or
// dropped freely. Main thread only (the check is not atomic against the owner's destruction).
#pragma once

#include <memory>
#include <utility>

namespace bp {

class LifetimeToken {
 public:
  LifetimeToken() = default;
  ~LifetimeToken() = default;
  LifetimeToken(const LifetimeToken&) = delete;
  LifetimeToken& operator=(const LifetimeToken&) = delete;

  /// Wraps `fn` so that calling the result calls `fn` (with the same arguments) only while the
  /// token lives; afterwards the call does nothing. `fn` must return void.
  template <class F>
  auto guard(F fn) {
    return [alive = watch(), fn = std::move(fn)](auto&&... args) mutable {
      if (!alive.expired()) fn(std::forward<decltype(args)>(args)...);
    };
  }
  /// True until the token expires.
  bool alive() const { return !expired_; }
  /// Ends the token early: every guarded callback does nothing from now on. Cannot be undone.
  void expire() {
    expired_ = true;
    flag_.reset();
  }

 private:
  std::weak_ptr<const bool> watch() {
    if (!flag_ && !expired_) flag_ = std::make_shared<const bool>(true);
    return flag_;
  }

  std::shared_ptr<const bool> flag_;
  bool expired_ = false;
};

}  // namespace bp
