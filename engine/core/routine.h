// Routines: timed sequences written as C++20 coroutines, owned by a component.
//
//   bp::Routine LoadingPage::ChangeSceneWithDelay(float delay) {
//     co_await bp::WaitForSeconds{delay};   // scaled time: paused while the time scale is 0
//     ...
//   }
//   startRoutine(ChangeSceneWithDelay(2.0f));
//
// A routine runs at once up to its first co_await. Afterwards the scene resumes it once per
// frame, after all updates and before late updates, when its wait is over. Awaitables:
//   WaitForSeconds{s}          scaled seconds (stops while time scale is 0)
//   WaitForSecondsRealtime{s}  unscaled seconds (runs through a pause)
//   nextFrame                  resume in the next frame
//   WaitUntil{pred}            resume in the first frame where pred() is true
//   WaitForFixedUpdate{}       resume right after the next physics step
//   another Routine            run it as a child; resume when it has finished
// Lifetime: stopping the routine, disabling the owner component, deactivating or destroying
// its object ends the routine without resuming it again (its locals are destroyed). Never
// capture references to temporaries in a routine's parameters: take them by value.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace bp {

class RoutineRunner;

/// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Frame, ScaledTime, RealTime, Until, FixedUpdate, Child };
  Kind kind = Kind::None;
  double until = 0.0;
  int64_t frame = 0;
  std::function<bool()> predicate;
  std::coroutine_handle<> child;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    RoutineRunner* runner = nullptr;
    std::coroutine_handle<> parent;
    bool finished = false;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Releases the coroutine to the caller (the runner takes ownership).
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it as a child of the awaiting routine.
  bool await_ready() const noexcept { return !h_; }
  void await_suspend(std::coroutine_handle<promise_type> parent);
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

struct WaitForSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
inline constexpr NextFrame nextFrame{};

struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Identifies a started routine so that it can be stopped. 0 is "none".
using RoutineId = uint64_t;

}  // namespace bp
