#include "app/types_command.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace baypark {

int printTypes(const bp::TypeRegistry& types, std::ostream& out) {
  for (const std::string& name : types.names()) {
    const bp::TypeInfo& info = *types.find(name);
    out << name << "\n";
    if (info.fields.empty()) {
      out << "  (no fields)\n";
      continue;
    }
    // A new instance holds the defaults: constructors set nothing but default values.
    std::unique_ptr<bp::Component> sample = info.create ? info.create() : nullptr;
    size_t nameWidth = 0, kindWidth = 0, unitWidth = 0, defaultWidth = 0;
    struct Row {
      std::string name, kind, unit, value, about;
    };
    std::vector<Row> rows;
    for (const auto& [fieldName, field] : info.fields) {
      Row r{fieldName, field.kind ? field.kind(types) : "custom", field.unit,
            sample && field.text ? field.text(*sample) : "-", field.about};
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
