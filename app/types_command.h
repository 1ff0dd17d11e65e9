// `baypark types`: every component type the game can put in a scene, with its editor fields —
// name, kind of value, unit, default and what it means — read from the fields' declarations
// (engine/core/field_text.h). For people writing scene data; nothing is loaded or run.
#pragma once

#include <iosfwd>

#include "engine/core/type_registry.h"

namespace baypark {

/// Writes the fields of every type in `types`, sorted by type and field name. Defaults are read
/// from a new instance of each type (types that cannot be made alone print "-"). Returns 0.
int printTypes(const bp::TypeRegistry& types, std::ostream& out);

/// The command: prints every type the game registers.
int runTypesCommand(std::ostream& out);

}  // namespace baypark
