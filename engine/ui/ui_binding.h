// UiBinding and UiEvent: what a button press, toggle change or page change calls, set in
// scene data or by code.
//
// Scene data: a list of bindings, each naming an object, an operation and an optional argument:
//   "onClick": [ { "target": "Canvas/Router", "op": "InputRecieved", "arg": "Play" },
//                { "target": "Sound", "component": "AudioSource", "op": "Play" },
//                { "target": "Canvas/Router", "op": "InputRecieved", "sendName": true } ]
// Without "component" the operation is sent to every component of the target that has it
// (GameObject::sendMessage). "arg" may be an int, a float, a text, a bool or [x, y, z]; without
// it the event's own value is passed (a toggle's bool, a slider's float, a page number), and
// "sendName": true passes the name of the widget's own object instead. Code adds listeners.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/core/value.h"

namespace bp {

class GameObject;

struct UiBinding {
  GameObject* target = nullptr;
  /// Registered type name of the component to call; "" = every component that has `op`.
  std::string component;
  std::string op;
  /// Fixed argument (monostate = pass the event's value).
  Value arg;
  /// Pass the name of the widget's object as the argument.
  bool sendName = false;
  /// Target path as written in the data (for log lines).
  std::string targetPath;
};

/// Calls one binding; logs a line naming the widget and the binding when it cannot.
void invokeBinding(const UiBinding& b, const Value& eventValue, GameObject& widget);

/// Bindings from data plus listeners from code, called in that order.
template <class... A>
class UiEvent {
 public:
  std::vector<UiBinding> bindings;

  /// Adds a listener; returns an id for removeListener.
  int addListener(std::function<void(A...)> fn) {
    listeners_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  /// Calls every binding (with `value` as the event's value) and listener.
  void invoke(GameObject& widget, const Value& value, A... args) {
    for (const UiBinding& b : bindings)
      invokeBinding(b, value, widget);
    auto copy = listeners_;
    for (auto& [id, fn] : copy)
      fn(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(A...)>>> listeners_;
  int next_ = 1;
};

template <>
struct FieldCodec<UiBinding> {
  static std::string read(const nlohmann::json& j, UiBinding& out, FieldContext& ctx);
};

template <class... A>
struct FieldCodec<UiEvent<A...>> {
  static std::string read(const nlohmann::json& j, UiEvent<A...>& out, FieldContext& ctx) {
    return FieldCodec<std::vector<UiBinding>>::read(j, out.bindings, ctx);
  }
};
template <class... A>
struct FieldText<UiEvent<A...>> {
  static std::string kind(const TypeRegistry&) { return "calls [{target, op}]"; }
  static std::string text(const UiEvent<A...>& e) {
    return e.bindings.empty() ? "[]" : fmt::format("[{} calls]", e.bindings.size());
  }
};

}  // namespace bp
