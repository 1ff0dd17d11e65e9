/*
 * Reads UI bindings from scene JSON and carries them out. The reader checks each key as it goes
 * and returns an error text, or an empty string on success; the target object arrives through a
 * callback given to ctx.defer. When an event fires, invokeBinding settles the argument first, then
 * the receiver, and logs an error if the target or the named component is missing.
 */
#include "engine/ui/ui_binding.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bp {

std::string FieldCodec<UiBinding>::read(const nlohmann::json& j, UiBinding& out,
                                        FieldContext& ctx) {
  if (!j.is_object())
    return "expected a binding object {\"target\": \"Path/To/Object\", \"op\": \"Name\"}";
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = it.value();
    if (k == "target") {
      if (!v.is_string() || v.get<std::string>().empty())
        return "\"target\": expected the path of an object";
      out.targetPath = v.get<std::string>();
      // The callback writes through a reference to out, so the binding must stay at the same
      // address until it has run.
      ctx.defer(out.targetPath, [&out](GameObject* o) -> std::string {
        out.target = o;
        return o ? std::string() : "no object at the binding's target path";
      });
    } else if (k == "op") {
      if (!v.is_string() || v.get<std::string>().empty())
        return "\"op\": expected an operation name";
      out.op = v.get<std::string>();
    } else if (k == "component") {
      if (!v.is_string()) return "\"component\": expected a component type name";
      out.component = v.get<std::string>();
    } else if (k == "sendName") {
      if (!v.is_boolean()) return "\"sendName\": expected true or false";
      out.sendName = v.get<bool>();
    } else if (k == "arg") {
      // Integers are tested before numbers in general, because is_number() also accepts integers:
      // 3 is stored as an int, 3.5 as a float. A null matches no branch and is an error.
      if (v.is_boolean())
        out.arg = v.get<bool>();
      else if (v.is_number_integer())
        out.arg = v.get<int>();
      else if (v.is_number())
        out.arg = v.get<float>();
      else if (v.is_string())
        out.arg = v.get<std::string>();
      else if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() &&
               v[2].is_number())
        out.arg = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
      else
        return "\"arg\": expected an int, a float, a text, a bool or [x, y, z]";
    } else {
      return "unknown binding key \"" + k + "\" (known: target, op, arg, component, sendName)";
    }
  }
  // Required keys can only be found missing once the whole object has been read.
  if (out.targetPath.empty()) return "the binding has no \"target\"";
  if (out.op.empty()) return "the binding has no \"op\"";
  return {};
}

void invokeBinding(const UiBinding& b, const Value& eventValue, GameObject& widget) {
  if (!b.target) {
    log::error("ui \"{}\": binding {} has no target object (\"{}\")", widget.path(), b.op,
               b.targetPath);
    return;
  }
  // sendName wins over a fixed argument, which wins over the event's value. A toggle switched on
  // with arg "Play" passes "Play", not true; with sendName as well it passes its object's name.
  const Value arg = b.sendName                                      ? Value(widget.name())
                    : std::holds_alternative<std::monostate>(b.arg) ? eventValue
                                                                    : b.arg;
  if (b.component.empty()) {
    b.target->sendMessage(b.op, arg);
    return;
  }
  Component* c = b.target->getComponent(b.component);
  if (!c) {
    log::error("ui \"{}\": binding target \"{}\" has no component \"{}\" for operation {}",
               widget.path(), b.target->path(), b.component, b.op);
    return;
  }
  c->call(b.op, arg);
}

}  // namespace bp
