// How an editor field reads to a person: its unit, its kind of value and its value as text.
//
// A component declares each field once, in its describe function, with the unit and a few words
// on what it means beside the name; the default is the member's initialiser:
//
//   float mf_delay = 2.0f;
//   t.field("mf_delay", &LoadingPage::mf_delay, bp::unit::s, "wait before the target opens");
//
// `baypark types` prints every field of every component (name, kind, unit, default, meaning)
// from these declarations. A field declared with only a name still loads; it just prints
// without unit or meaning. Units are the constants of bp::unit, so a misspelt unit does not
// compile. Kinds and values of new field types come from specialising FieldText<T> next to
// their FieldCodec<T>: a field of a type without one does not compile, so every field prints
// what it holds. Enumerations with BP_ENUM_NAMES have theirs in type_registry.h.
#pragma once

#include <fmt/format.h>

#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"

namespace bp {

class Component;
class GameObject;
class Transform;
class TypeRegistry;

/// The unit of a field's number (or of each of its components).
class Unit {
 public:
  constexpr explicit Unit(const char* symbol) : symbol_(symbol) {}
  constexpr const char* symbol() const { return symbol_; }

 private:
  const char* symbol_;
};

namespace unit {
inline constexpr Unit none{""};
/// Time: seconds.
inline constexpr Unit s{"s"};
/// Wall-clock spans: hours.
inline constexpr Unit h{"h"};
/// Lengths and positions: metres.
inline constexpr Unit m{"m"};
/// Speeds of cars, as players read them.
inline constexpr Unit kmh{"km/h"};
/// Speeds of bodies and impacts.
inline constexpr Unit m_per_s{"m/s"};
inline constexpr Unit m_per_s2{"m/s²"};
/// Angles and angular speeds.
inline constexpr Unit deg{"deg"};
inline constexpr Unit deg_per_s{"deg/s"};
inline constexpr Unit rad_per_s{"rad/s"};
/// Camera turn per pixel a finger moves.
inline constexpr Unit deg_per_px{"deg/px"};
inline constexpr Unit kg{"kg"};
inline constexpr Unit N{"N"};
inline constexpr Unit N_m{"N·m"};
/// Spring stiffness and damping.
inline constexpr Unit N_per_m{"N/m"};
inline constexpr Unit N_s_per_m{"N·s/m"};
/// Screen lengths: pixels of the reference screen (1280×720) unless the field says otherwise.
inline constexpr Unit px{"px"};
/// A share from 0 to 1.
inline constexpr Unit fraction{"0..1"};
inline constexpr Unit percent{"%"};
/// Rates: per second.
inline constexpr Unit per_s{"1/s"};
inline constexpr Unit Hz{"Hz"};
/// Engine speed: revolutions per minute.
inline constexpr Unit rpm{"rpm"};
/// Speeds of the simple car controller, whose readout shows miles per hour.
inline constexpr Unit mph{"mph"};
/// Frames of the display.
inline constexpr Unit frames{"frames"};
}  // namespace unit

/// Name a component type is registered under (or its C++ name when it is not registered).
std::string registeredName(const TypeRegistry& types, std::type_index type);

template <class T>
inline constexpr bool kNoFieldText = false;

/// Kind and text of a field of C++ type T: `kind` says what the scene data holds ("float",
/// "list of Transform"), `text` writes a value. Specialised for every field type.
template <class T, class Enable = void>
struct FieldText {
  static_assert(kNoFieldText<T>,
                "a field of this type needs a FieldText<T> beside its FieldCodec<T>: its kind "
                "and how a value prints");
  static std::string kind(const TypeRegistry&) { return {}; }
  static std::string text(const T&) { return {}; }
};

template <class T>
requires(std::is_same_v<T, int> || std::is_same_v<T, float> ||
         std::is_same_v<T, double>) struct FieldText<T> {
  static std::string kind(const TypeRegistry&) {
    return std::is_same_v<T, int> ? "int" : std::is_same_v<T, float> ? "float" : "double";
  }
  static std::string text(const T& v) { return fmt::format("{}", v); }
};

template <>
struct FieldText<bool> {
  static std::string kind(const TypeRegistry&) { return "bool"; }
  static std::string text(const bool& v) { return v ? "true" : "false"; }
};

template <>
struct FieldText<std::string> {
  static std::string kind(const TypeRegistry&) { return "text"; }
  static std::string text(const std::string& v) { return "\"" + v + "\""; }
};

template <class T>
requires(std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
         std::is_same_v<T, Vec4>) struct FieldText<T> {
  static std::string kind(const TypeRegistry&) {
    if constexpr (std::is_same_v<T, Vec2>) return "[x, y]";
    if constexpr (std::is_same_v<T, Vec3>) return "[x, y, z]";
    return "[x, y, z, w]";
  }
  static std::string text(const T& v) {
    std::string out = "[";
    for (int i = 0; i < T::length(); ++i)
      out += fmt::format("{}{}", i ? ", " : "", v[i]);
    return out + "]";
  }
};

template <>
struct FieldText<Color> {
  static std::string kind(const TypeRegistry&) { return "colour [r, g, b, a]"; }
  static std::string text(const Color& c) {
    return fmt::format("[{}, {}, {}, {}]", c.r, c.g, c.b, c.a);
  }
};

template <>
struct FieldText<Quat> {
  static std::string kind(const TypeRegistry&) { return "rotation [x, y, z] (Euler)"; }
  static std::string text(const Quat& q) { return FieldText<Vec3>::text(eulerFromQuat(q)); }
};

template <>
struct FieldText<GameObject*> {
  static std::string kind(const TypeRegistry&) { return "object"; }
  static std::string text(GameObject* const& p) { return p ? "set" : "none"; }
};
template <>
struct FieldText<Transform*> {
  static std::string kind(const TypeRegistry&) { return "transform"; }
  static std::string text(Transform* const& p) { return p ? "set" : "none"; }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct FieldText<C*> {
  static std::string kind(const TypeRegistry& types) { return registeredName(types, typeid(C)); }
  static std::string text(C* const& p) { return p ? "set" : "none"; }
};

template <class T>
struct FieldText<std::vector<T>> {
  static std::string kind(const TypeRegistry& types) {
    return "list of " + FieldText<T>::kind(types);
  }
  static std::string text(const std::vector<T>& v) {
    if (v.empty()) return "[]";
    if (v.size() > 4) return fmt::format("[{} entries]", v.size());
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i)
      out += (i ? ", " : "") + FieldText<T>::text(v[i]);
    return out + "]";
  }
};
template <>
struct FieldText<std::vector<bool>> {
  static std::string kind(const TypeRegistry&) { return "list of bool"; }
  static std::string text(const std::vector<bool>& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i)
      out += std::string(i ? ", " : "") + (v[i] ? "true" : "false");
    return out + "]";
  }
};

}  // namespace bp
