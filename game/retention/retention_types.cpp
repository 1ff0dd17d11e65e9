/*
 * Makes the three retention components known to the type registry under the same names as their
 * classes, so each can be found by name.
 */
#include "game/retention/retention_types.h"

#include "engine/core/type_registry.h"
#include "game/retention/daily_bonus_script.h"
#include "game/retention/daily_bonus_ui_handler.h"
#include "game/retention/welcome_gift_page.h"

void registerRetentionTypes(bp::TypeRegistry& types) {
  types.add<WelcomeGiftPage>("WelcomeGiftPage");
  types.add<DailyBonusScript>("DailyBonusScript");
  types.add<DailyBonusUIHandler>("DailyBonusUIHandler");
}
