// Registers the retention component types (WelcomeGiftPage, DailyBonusScript,
// DailyBonusUIHandler).
#pragma once

namespace bp {
class TypeRegistry;
}

void registerRetentionTypes(bp::TypeRegistry& types);
