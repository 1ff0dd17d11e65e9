// Registers the retention component types (WelcomeGiftPage).
#pragma once

namespace bp {
class TypeRegistry;
}

void registerRetentionTypes(bp::TypeRegistry& types);
