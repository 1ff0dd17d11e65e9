// Component types, their editor fields and their named operations.
//
// A component type declares itself once, in a static `describe` function, one line per field
// and per operation; the default value lives in the member initialiser:
//
//   class LoadingPage : public bp::Component {
//    public:
//     bp::Image* _progressBar = nullptr;   // optional
//     float mf_delay = 2.0f;               // seconds
//     static void describe(bp::TypeBuilder<LoadingPage>& t) {
//       t.field("_progressBar", &LoadingPage::_progressBar)
//        .field("mf_delay", &LoadingPage::mf_delay)
//        .op("OpenMenu", &LoadingPage::OpenMenu);
//     }
//   };
//   engine.types().add<LoadingPage>("LoadingPage");
//
// A field may say its unit and what it means beside its name (engine/core/field_text.h):
//   t.field("mf_delay", &LoadingPage::mf_delay, bp::unit::s, "wait before the target opens")
//
// Field kinds: int, float, double, bool, std::string, Vec2/Vec3/Vec4, Quat (Euler degrees in
// data), Color, enums with BP_ENUM_NAMES, std::vector of any of these, and references:
// GameObject*, Transform* and pointers to components, given in data as a path inside the
// scene (see scene_loader.h). Other modules add kinds by specialising FieldCodec<T> (and
// FieldText<T> for how it prints).
// Operations may take no argument or one int, float, bool, text, Vec3 or Color.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/field_text.h"
#include "engine/core/math.h"
#include "engine/core/value.h"

namespace bp {

class GameObject;
class Scene;
class Transform;

/// Context handed to field readers while a scene or prefab is being built.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  /// Queues a reference fix-up, run once the whole document is built. The resolver gets the
  /// object found at `path` (nullptr if none) and returns an error text or empty on success.
  virtual void defer(std::string path, std::function<std::string(GameObject*)> resolve) = 0;
  /// Resolves an asset name (sprite, clip, model, ...) relative to the asset folder.
  virtual std::string assetPath(const std::string& name) const = 0;
  /// Checks a picture name read from data: empty or "@..." (made by code) is fine, else a file
  /// inside the asset folder that may be read (engine/core/data_file.h). Error text or empty.
  virtual std::string picture(const std::string& name) = 0;
};

/// Reads a value of type T from JSON. Returns an error text ("expected a number") or empty.
template <class T, class Enable = void>
struct FieldCodec;

/// One entry of an enumeration's name table.
struct EnumEntry {
  const char* name;
  int value;
};
template <class E>
struct EnumNames;
/// Declares the names of an enumeration for scene data: BP_ENUM_NAMES(e_GameState,
/// {"None", 0}, {"Gameplay", 1});  Use at global scope, after the enumeration.
#define BP_ENUM_NAMES(E, ...)                                \
  template <>                                                \
  struct bp::EnumNames<E> {                                  \
    static constexpr bp::EnumEntry values[] = {__VA_ARGS__}; \
  }

/// Name of an enumerator, or its number as text when it has no name.
template <class E>
std::string enumName(E value) {
  for (const auto& e : EnumNames<E>::values)
    if (e.value == static_cast<int>(value)) return e.name;
  return std::to_string(static_cast<int>(value));
}

/// Kind and text of an enumeration with names: "one of None, TimerBased, Crash".
template <class E>
requires std::is_enum_v<E>
struct FieldText<E> {
  static std::string kind(const TypeRegistry&) {
    std::string out = "one of ";
    bool first = true;
    for (const auto& e : EnumNames<E>::values) {
      out += (first ? "" : ", ") + std::string(e.name);
      first = false;
    }
    return out;
  }
  static std::string text(const E& v) { return enumName(v); }
};

struct FieldInfo {
  std::string name;
  std::function<std::string(Component&, const nlohmann::json&, FieldContext&)> read;
  /// Kind of value the data holds ("float", "list of Transform", "one of None, Crash").
  std::function<std::string(const TypeRegistry&)> kind;
  /// The field's value on `c` as text (on a new instance: the default).
  std::function<std::string(const Component& c)> text;
  /// Unit symbol ("" when none or not given) and what the field means ("" when not given).
  std::string unit;
  std::string about;
};

struct OpInfo {
  std::string name;
  /// Returns false (after logging) if the argument cannot be converted.
  std::function<bool(Component&, const Value&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldInfo, std::less<>> fields;
  std::map<std::string, OpInfo, std::less<>> ops;
  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

namespace detail {
std::optional<Value> convertValue(const Value& v, std::type_index want);
template <class A>
using Bare = std::remove_cvref_t<A>;
template <class A>
std::optional<Bare<A>> valueAs(const Value& v) {
  auto c = convertValue(v, typeid(Bare<A>));
  if (!c) return std::nullopt;
  return std::get<Bare<A>>(*c);
}
void logBadArgument(std::string_view type, std::string_view op, const Value& v);
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  /// Declares the fields and operations of base class B too: `t.inherit<Graphic>()`.
  template <class B>
  TypeBuilder& inherit() {
    static_assert(std::is_base_of_v<B, T>, "not a base class");
    TypeBuilder<B> b(info_);
    B::describe(b);
    return *this;
  }

  /// Declares an editor field read from scene data under `name`, with its unit and what it
  /// means (both only for people: `baypark types`).
  template <class C, class M>
  TypeBuilder& field(const char* name, M C::*member, Unit unit, const char* about = "") {
    static_assert(std::is_base_of_v<C, T>, "field of another class");
    FieldInfo f;
    f.name = name;
    f.read = [member](Component& c, const nlohmann::json& j, FieldContext& ctx) {
      return FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx);
    };
    f.kind = [](const TypeRegistry& types) { return FieldText<M>::kind(types); };
    f.text = [member](const Component& c) {
      return FieldText<M>::text(static_cast<const T&>(c).*member);
    };
    f.unit = unit.symbol();
    f.about = about;
    info_.fields[name] = std::move(f);
    return *this;
  }
  /// A field without a unit (a count, a flag, a reference, a text) and what it means.
  template <class C, class M>
  TypeBuilder& field(const char* name, M C::*member, const char* about) {
    return field(name, member, unit::none, about);
  }
  /// A field declared by name only (it loads the same; `baypark types` shows less).
  template <class C, class M>
  TypeBuilder& field(const char* name, M C::*member) {
    return field(name, member, unit::none, "");
  }

  /// Declares a field naming pictures under the assets (a text, or a list of texts): the loader
  /// also checks every name as a picture file it may read (FieldContext::picture).
  template <class C, class M>
  TypeBuilder& picture(const char* name, M C::*member, const char* about) {
    static_assert(std::is_same_v<M, std::string> || std::is_same_v<M, std::vector<std::string>>,
                  "a picture field holds a name or a list of names");
    field(name, member, unit::none, about);
    info_.fields[name].read = [member](Component& c, const nlohmann::json& j,
                                       FieldContext& ctx) -> std::string {
      M& value = static_cast<T&>(c).*member;
      if (std::string error = FieldCodec<M>::read(j, value, ctx); !error.empty()) return error;
      if constexpr (std::is_same_v<M, std::string>) {
        return ctx.picture(value);
      } else {
        for (const std::string& one : value)
          if (std::string error = ctx.picture(one); !error.empty()) return error;
        return {};
      }
    };
    return *this;
  }

  /// Declares a named operation callable from data, buttons, tweens and delayed calls.
  template <class C, class R, class... A>
  TypeBuilder& op(const char* name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>, "operation of another class");
    return addOp<A...>(name, [fn](T& self, auto&&... a) { (self.*fn)(a...); });
  }
  /// Declares a const operation (a query callable by name).
  template <class C, class R, class... A>
  TypeBuilder& op(const char* name, R (C::*fn)(A...) const) {
    static_assert(std::is_base_of_v<C, T>, "operation of another class");
    return addOp<A...>(name, [fn](T& self, auto&&... a) { (self.*fn)(a...); });
  }

 private:
  template <class... A, class F>
  TypeBuilder& addOp(const char* name, F invoke) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    std::string opName = name;
    std::string typeName = info_.name;
    info_.ops[name] = OpInfo{name, [invoke, opName, typeName](Component& c, const Value& v) {
                               T& self = static_cast<T&>(c);
                               if constexpr (sizeof...(A) == 0) {
                                 invoke(self);
                                 return true;
                               } else {
                                 auto arg = detail::valueAs<A...>(v);
                                 if (!arg) {
                                   detail::logBadArgument(typeName, opName, v);
                                   return false;
                                 }
                                 invoke(self, *arg);
                                 return true;
                               }
                             }};
    return *this;
  }

  TypeInfo& info_;
};

/// All component types known to an engine.
class TypeRegistry {
 public:
  /// Registers T under `name`, running T::describe if it has one. Registering the same name
  /// twice replaces the earlier entry.
  template <class T>
  TypeInfo& add(const std::string& name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
      TypeBuilder<T> b(*info);
      T::describe(b);
    }
    return put(std::move(info));
  }
  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  /// Names of all registered types, sorted.
  std::vector<std::string> names() const;

 private:
  TypeInfo& put(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// ---- Field codecs for the built-in kinds -------------------------------------------------

/// A JSON value written out for an error message, cut to about 60 characters.
std::string jsonExcerpt(const nlohmann::json& j);

std::string readJson(const nlohmann::json& j, int& out);
std::string readJson(const nlohmann::json& j, float& out);
std::string readJson(const nlohmann::json& j, double& out);
std::string readJson(const nlohmann::json& j, bool& out);
std::string readJson(const nlohmann::json& j, std::string& out);
std::string readJson(const nlohmann::json& j, Vec2& out);
std::string readJson(const nlohmann::json& j, Vec3& out);
std::string readJson(const nlohmann::json& j, Vec4& out);
std::string readJson(const nlohmann::json& j, Quat& out);
std::string readJson(const nlohmann::json& j, Color& out);
/// Reads an enumerator given by name or by number.
std::string readEnumJson(const nlohmann::json& j, int& out, const EnumEntry* names, size_t count);
/// Reads a reference path; empty/null means "no reference" (returns true in `isNull`).
std::string readPathJson(const nlohmann::json& j, std::string& path, bool& isNull);
/// Reads a list; calls `each(index, element)` for every element.
std::string readListJson(const nlohmann::json& j,
                         const std::function<std::string(size_t, const nlohmann::json&)>& each,
                         size_t& count);

template <class T>
requires(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
         std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
         std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Quat> ||
         std::is_same_v<T, Color>) struct FieldCodec<T> {
  static std::string read(const nlohmann::json& j, T& out, FieldContext&) {
    return readJson(j, out);
  }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  static std::string read(const nlohmann::json& j, E& out, FieldContext&) {
    int v = 0;
    std::string err = readEnumJson(j, v, EnumNames<E>::values, std::size(EnumNames<E>::values));
    if (err.empty()) out = static_cast<E>(v);
    return err;
  }
};

/// Finds the object or component a reference field names. Defined in scene_loader.cpp.
std::string resolveObjectRef(GameObject* found, GameObject*& out);
namespace detail {
/// First component of type C on `o` (defined in game_object.h).
template <class C>
C* componentOf(GameObject* o);
}  // namespace detail
std::string resolveTransformRef(GameObject* found, Transform*& out);

template <>
struct FieldCodec<GameObject*> {
  static std::string read(const nlohmann::json& j, GameObject*& out, FieldContext& ctx) {
    std::string path;
    bool isNull = false;
    std::string err = readPathJson(j, path, isNull);
    out = nullptr;
    if (!err.empty() || isNull) return err;
    ctx.defer(path, [&out](GameObject* o) { return resolveObjectRef(o, out); });
    return {};
  }
};

template <>
struct FieldCodec<Transform*> {
  static std::string read(const nlohmann::json& j, Transform*& out, FieldContext& ctx) {
    std::string path;
    bool isNull = false;
    std::string err = readPathJson(j, path, isNull);
    out = nullptr;
    if (!err.empty() || isNull) return err;
    ctx.defer(path, [&out](GameObject* o) { return resolveTransformRef(o, out); });
    return {};
  }
};

template <class C>
requires std::is_base_of_v<Component, C>
struct FieldCodec<C*> {
  static std::string read(const nlohmann::json& j, C*& out, FieldContext& ctx) {
    std::string path;
    bool isNull = false;
    std::string err = readPathJson(j, path, isNull);
    out = nullptr;
    if (!err.empty() || isNull) return err;
    ctx.defer(path, [&out](GameObject* o) -> std::string {
      if (!o) return "no object at that path";
      out = detail::componentOf<C>(o);
      if (!out) return "the object has no component of the field's type";
      return {};
    });
    return {};
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
    // Elements must not move after reference fix-ups were queued: size first, then fill.
    out.clear();
    size_t n = 0;
    std::string err = readListJson(
        j, [](size_t, const nlohmann::json&) { return std::string(); }, n);
    if (!err.empty()) return err;
    out.resize(n);
    return readListJson(
        j,
        [&](size_t i, const nlohmann::json& e) {
          std::string inner = FieldCodec<T>::read(e, out[i], ctx);
          return inner.empty() ? inner : "element " + std::to_string(i) + ": " + inner;
        },
        n);
  }
};

}  // namespace bp

namespace bp {
template <>
struct FieldCodec<std::vector<bool>> {
  static std::string read(const nlohmann::json& j, std::vector<bool>& out, FieldContext&) {
    out.clear();
    size_t n = 0;
    return readListJson(
        j,
        [&](size_t i, const nlohmann::json& e) {
          bool b = false;
          std::string err = readJson(e, b);
          out.push_back(b);
          return err.empty() ? err : "element " + std::to_string(i) + ": " + err;
        },
        n);
  }
};
}  // namespace bp
