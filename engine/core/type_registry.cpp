/*
 * Keeps the component types findable by name and by C++ type, converts the arguments of named
 * operations, and reads JSON into field values. The name map owns the entries and the type map
 * only points into it, so both must change together. Readers report failure by returning an error
 * text, with an empty string meaning success, and list and vector readers pass an inner failure
 * upwards. References take two steps: the path is read first, and a resolver fills the pointer
 * once the objects exist.
 */
#include "engine/core/type_registry.h"

#include <cxxabi.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bp {

using nlohmann::json;

// The pointer refers into the map and stays valid while this entry exists; an undeclared name
// gives nullptr.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  auto it = fields.find(n);
  return it == fields.end() ? nullptr : &it->second;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  auto it = ops.find(n);
  return it == ops.end() ? nullptr : &it->second;
}

TypeInfo& TypeRegistry::put(std::unique_ptr<TypeInfo> info) {
  TypeInfo& ref = *info;
  // The old type key must go before the new one is set. When the same type is registered again
  // under the same name, erasing later would remove the new pointer; not erasing when the type
  // differs would leave a pointer to the entry destroyed by the assignment to byName_.
  if (auto old = byName_.find(ref.name); old != byName_.end()) byType_.erase(old->second->cppType);
  byType_[ref.cppType] = &ref;
  byName_[ref.name] = std::move(info);
  return ref;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::string registeredName(const TypeRegistry& types, std::type_index type) {
  if (const TypeInfo* info = types.find(type)) return info->name;
  // An unregistered base (Graphic, Collider): its C++ name without the engine's namespace.
  int status = 0;
  // The demangler allocates its result with malloc, so it has to be released with free rather than
  // delete. If demangling fails, the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> plain(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && plain ? plain.get() : type.name();
  if (name.starts_with("bp::")) name.erase(0, 4);
  return name;
}

std::vector<std::string> TypeRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [n, _] : byName_)
    out.push_back(n);
  return out;
}

namespace detail {

// Converts an operation's argument to the parameter type. A result must hold exactly the wanted
// alternative, since valueAs calls std::get on it; nullopt makes the operation log the argument
// and return false without running.
std::optional<Value> convertValue(const Value& v, std::type_index want) {
  if (want == typeid(int)) {
    if (auto* i = std::get_if<int>(&v)) return Value(*i);
    if (auto* b = std::get_if<bool>(&v)) return Value(*b ? 1 : 0);
    // Only whole floats pass: 3.0 becomes 3, while 2.5 is refused rather than rounded.
    if (auto* f = std::get_if<float>(&v))
      if (std::floor(*f) == *f) return Value(static_cast<int>(*f));
    return std::nullopt;
  }
  if (want == typeid(float)) {
    if (auto* f = std::get_if<float>(&v)) return Value(*f);
    if (auto* i = std::get_if<int>(&v)) return Value(static_cast<float>(*i));
    return std::nullopt;
  }
  if (want == typeid(bool)) {
    if (auto* b = std::get_if<bool>(&v)) return Value(*b);
    if (auto* i = std::get_if<int>(&v)) return Value(*i != 0);
    return std::nullopt;
  }
  if (want == typeid(std::string)) {
    if (auto* s = std::get_if<std::string>(&v)) return Value(*s);
    return std::nullopt;
  }
  if (want == typeid(Vec3)) {
    if (auto* p = std::get_if<Vec3>(&v)) return Value(*p);
    return std::nullopt;
  }
  if (want == typeid(Color)) {
    if (auto* c = std::get_if<Color>(&v)) return Value(*c);
    return std::nullopt;
  }
  return std::nullopt;
}

void logBadArgument(std::string_view type, std::string_view op, const Value& v) {
  log::error("{}.{}: cannot take {}", type, op, describeValue(v));
}

}  // namespace detail

// ---- JSON readers -------------------------------------------------------------------------

std::string jsonExcerpt(const json& j) {
  // The replace handler substitutes invalid UTF-8, where the default one would throw while an
  // error message is being put together.
  std::string text = j.dump(-1, ' ', false, json::error_handler_t::replace);
  // 57 bytes plus three dots keep the excerpt at 60.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

static std::string got(const json& j) {
  return std::string(j.type_name()) + " " + jsonExcerpt(j);
}

// A JSON number as a float, refusing what a float cannot hold (converting it is undefined).
static bool toFloat(const json& j, float& out) {
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

std::string readJson(const json& j, int& out) {
  // Large unsigned values are caught before the signed read below, which would wrap them:
  // 18446744073709551615 would turn into -1 and pass the range check.
  if (j.is_number_unsigned() && j.get<uint64_t>() > std::numeric_limits<int32_t>::max())
    return "expected a 32-bit integer, got " + jsonExcerpt(j);
  if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
      return "expected a 32-bit integer, got " + jsonExcerpt(j);
    out = static_cast<int>(v);
    return {};
  }
  // A number written with a fraction or exponent is accepted when it is whole, so 3.0 and 1e3 load
  // as 3 and 1000, but 2.5 is an error.
  if (j.is_number_float()) {
    const double d = j.get<double>();
    if (std::floor(d) == d && std::abs(d) < 2147483648.0) {
      out = static_cast<int>(d);
      return {};
    }
  }
  return "expected an integer, got " + got(j);
}

std::string readJson(const json& j, float& out) {
  if (!j.is_number()) return "expected a number, got " + got(j);
  if (!toFloat(j, out)) return "expected a number within the range of a float, got " + got(j);
  return {};
}

std::string readJson(const json& j, double& out) {
  if (!j.is_number()) return "expected a number, got " + got(j);
  out = j.get<double>();
  return {};
}

std::string readJson(const json& j, bool& out) {
  if (!j.is_boolean()) return "expected true or false, got " + got(j);
  out = j.get<bool>();
  return {};
}

std::string readJson(const json& j, std::string& out) {
  if (!j.is_string()) return "expected a text, got " + got(j);
  out = j.get<std::string>();
  return {};
}

// Fills n consecutive floats from an array of exactly n numbers or from an object with keys x, y,
// z, w; n can be at most 4. Other keys of an object are ignored. Elements are written as they are
// read, so after an error the first ones may already have changed.
static std::string readFloats(const json& j, float* out, size_t n, const char* what) {
  if (j.is_array() && j.size() == n) {
    for (size_t i = 0; i < n; ++i) {
      if (!j[i].is_number() || !toFloat(j[i], out[i]))
        return std::string("expected ") + what + ", got " + jsonExcerpt(j);
    }
    return {};
  }
  static const char* keys[] = {"x", "y", "z", "w"};
  if (j.is_object()) {
    for (size_t i = 0; i < n; ++i) {
      auto it = j.find(keys[i]);
      if (it == j.end() || !it->is_number() || !toFloat(*it, out[i]))
        return std::string("expected ") + what + ", got " + jsonExcerpt(j);
    }
    return {};
  }
  return std::string("expected ") + what + ", got " + got(j);
}

std::string readJson(const json& j, Vec2& out) {
  return readFloats(j, &out.x, 2, "[x, y]");
}
std::string readJson(const json& j, Vec3& out) {
  return readFloats(j, &out.x, 3, "[x, y, z]");
}
std::string readJson(const json& j, Vec4& out) {
  return readFloats(j, &out.x, 4, "[x, y, z, w]");
}

std::string readJson(const json& j, Quat& out) {
  Vec3 e;
  std::string err = readFloats(j, &e.x, 3, "Euler angles [x, y, z] in degrees");
  // The angles go through a temporary, so a failed read leaves the quaternion as it was.
  if (err.empty()) out = quatFromEuler(e);
  return err;
}

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string readJson(const json& j, Color& out) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // Alpha starts at 1 and keeps that value when the text has only six digits.
      float ch[4] = {1, 1, 1, 1};
      // Takes two digits per channel: a 7-character text gives (7 - 1) / 2 = 3 channels. In
      // "#FF8000" the pair "80" is 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
      for (size_t i = 1, k = 0; i + 1 < s.size() + 1 && k < (s.size() - 1) / 2; i += 2, ++k) {
        const int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
          return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + jsonExcerpt(j);
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      out = {ch[0], ch[1], ch[2], ch[3]};
      return {};
    }
    return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + jsonExcerpt(j);
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // With three numbers only the first three slots are overwritten, which leaves the colour
    // opaque.
    float ch[4] = {1, 1, 1, 1};
    std::string err = readFloats(j, ch, j.size(), "a colour [r, g, b, a] of 0..1");
    if (!err.empty()) return err;
    out = {ch[0], ch[1], ch[2], ch[3]};
    return {};
  }
  return "expected a colour [r, g, b, a] or \"#RRGGBB\", got " + got(j);
}

// Accepts an exact, case-sensitive name or a listed number. The list of names is built during the
// search, so it is complete by the time the error needs it.
std::string readEnumJson(const json& j, int& out, const EnumEntry* names, size_t count) {
  std::string list;
  for (size_t i = 0; i < count; ++i) {
    if (j.is_string() && j.get<std::string>() == names[i].name) {
      out = names[i].value;
      return {};
    }
    if (j.is_number_integer() && j.get<int>() == names[i].value) {
      out = names[i].value;
      return {};
    }
    list += (i ? ", " : "") + std::string(names[i].name);
  }
  return "expected one of " + list + ", got " + jsonExcerpt(j);
}

// Null and empty text both count as a valid "no reference": isNull is set, path is left alone and
// no error is returned. Callers must test isNull before queueing a lookup.
std::string readPathJson(const json& j, std::string& path, bool& isNull) {
  isNull = false;
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    isNull = true;
    return {};
  }
  if (!j.is_string()) return "expected a path \"A/B/C\" (or null), got " + got(j);
  path = j.get<std::string>();
  return {};
}

std::string readListJson(const json& j, const std::function<std::string(size_t, const json&)>& each,
                         size_t& count) {
  if (!j.is_array()) return "expected a list, got " + got(j);
  // The count is set before any element is visited. The vector codec relies on this: a first pass
  // with a callback that does nothing gives the size, and the second fills elements that no longer
  // move.
  count = j.size();
  for (size_t i = 0; i < j.size(); ++i) {
    std::string err = each(i, j[i]);
    if (!err.empty()) return err;
  }
  return {};
}

// Runs after the document is built, with the object found at the path. A missing object is an
// error here, unlike a null path, which never gets this far.
std::string resolveObjectRef(GameObject* found, GameObject*& out) {
  if (!found) return "no object at that path";
  out = found;
  return {};
}

std::string resolveTransformRef(GameObject* found, Transform*& out) {
  if (!found) return "no object at that path";
  out = &found->transform();
  return {};
}

}  // namespace bp
