// Registration of the garage's component types (both garage set-ups and the menu's car offer).
#pragma once

#include "engine/core/type_registry.h"

/// Registers every garage component under its own name. Call once per engine.
void registerGarageTypes(bp::TypeRegistry& types);
