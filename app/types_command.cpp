#include "app/types_command.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace baypark {

namespace {

/// Lists of choices ("one of ...") longer than this are printed under their field.
constexpr size_t kLongKind = 40;
constexpr size_t kLineWidth = 100;

/// "one of a, b, c" indented by `indent`, wrapped after the commas at about kLineWidth.
void printChoices(const std::string& choices, size_t indent, std::ostream& out) {
  std::string line(indent, ' ');
  size_t start = 0;
  while (start < choices.size()) {
    size_t end = choices.find(", ", start);
    end = end == std::string::npos ? choices.size() : end + 1;
    const std::string piece = choices.substr(start, end - start);
    if (line.size() > indent && line.size() + 1 + piece.size() > kLineWidth) {
      out << line << "\n";
      line.assign(indent + 2, ' ');
    } else if (line.size() > indent) {
      line += ' ';
    }
    line += piece;
    start = end + (end < choices.size() ? 1 : 0);
  }
  out << line << "\n";
}

/// The C++ class of a registered type, without the engine's namespace ("bp::RigidBody" stays
/// whole; "SinkingBridge" for the type scene data calls "ColidBridge").
std::string className(const bp::TypeInfo& info) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(info.cppType.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(info.cppType.name());
}

}  // namespace

int printTypes(const bp::TypeRegistry& types, std::ostream& out) {
  for (const std::string& name : types.names()) {
    const bp::TypeInfo& info = *types.find(name);
    // A type whose class says what it does under another name than the one scene data uses
    // shows both: "ColidBridge  (class SinkingBridge)".
    const std::string cls = className(info);
    if (cls == name || cls == "bp::" + name)
      out << name << "\n";
    else
      out << name << "  (class " << cls << ")\n";
    if (info.fields.empty()) {
      out << "  (no fields)\n";
      continue;
    }
    // A new instance holds the defaults: constructors set nothing but default values.
    std::unique_ptr<bp::Component> sample = info.create ? info.create() : nullptr;
    size_t nameWidth = 0, kindWidth = 0, unitWidth = 0, defaultWidth = 0;
    struct Row {
      std::string name, kind, unit, value, about, choices;
    };
    std::vector<Row> rows;
    for (const auto& [fieldName, field] : info.fields) {
      Row r{fieldName, field.kind ? field.kind(types) : "-", field.unit,
            sample && field.text ? field.text(*sample) : "-", field.about};
      // A long list of choices would widen every row of the type: it goes on its own line.
      if (r.kind.size() > kLongKind && r.kind.find("one of ") != std::string::npos) {
        r.choices = std::move(r.kind);
        r.kind = "choice";
      }
      nameWidth = std::max(nameWidth, r.name.size());
      kindWidth = std::max(kindWidth, r.kind.size());
      unitWidth = std::max(unitWidth, r.unit.size());
      defaultWidth = std::max(defaultWidth, r.value.size());
      rows.push_back(std::move(r));
    }
    for (const Row& r : rows) {
      std::string line =
          fmt::format("  {:<{}}  {:<{}}  {:<{}}  {:<{}}  {}", r.name, nameWidth, r.kind, kindWidth,
                      r.unit.empty() ? "-" : r.unit, std::max<size_t>(unitWidth, 1), r.value,
                      defaultWidth, r.about);
      while (!line.empty() && line.back() == ' ')
        line.pop_back();
      out << line << "\n";
      if (!r.choices.empty()) printChoices(r.choices, 4 + nameWidth, out);
    }
  }
  return 0;
}

int runTypesCommand(std::ostream& out) {
  bp::log::setEcho(false);
  bp::Engine engine(bp::EngineConfig{});
  registerAllTypes(engine.types());
  out << "Component types of scene data; each field: name, kind, unit, default, meaning.\n\n";
  return printTypes(engine.types(), out);
}

}  // namespace baypark
