/*
 * Enters the retention components in the engine's type registry, each under a text name equal to
 * its class name.
 */
#include "game/retention/retention_types.h"

#include "engine/core/type_registry.h"
#include "game/retention/daily_bonus_script.h"
#include "game/retention/daily_bonus_ui_handler.h"
#include "game/retention/exit_pop_up.h"
#include "game/retention/fb_share.h"
#include "game/retention/notification_controller.h"
#include "game/retention/rate_page.h"
#include "game/retention/social_buttons.h"
#include "game/retention/welcome_gift_page.h"

// A new retention component needs its header included above and its own entry here. The template
// argument and the text are separate, so renaming a class does not change its registered name, and
// a copied line must have both edited. SocialButtonHandler, which holds the shared button wiring,
// has no entry of its own.
void registerRetentionTypes(bp::TypeRegistry& types) {
  types.add<WelcomeGiftPage>("WelcomeGiftPage");
  types.add<DailyBonusScript>("DailyBonusScript");
  types.add<DailyBonusUIHandler>("DailyBonusUIHandler");
  types.add<RatePage>("RatePage");
  types.add<SharePage>("SharePage");
  types.add<RateBtnHandler>("RateBtnHandler");
  types.add<FBShareHandler>("FBShareHandler");
  types.add<FBLikeHandler>("FBLikeHandler");
  types.add<TwitterFollowHandler>("TwitterFollowHandler");
  types.add<InstagramFollowHandler>("InstagramFollowHandler");
  types.add<YoutubeSubscribeHandler>("YoutubeSubscribeHandler");
  types.add<ShowLBHandler>("ShowLBHandler");
  types.add<ShowAchHandler>("ShowAchHandler");
  types.add<SocialBtnsController>("SocialBtnsController");
  types.add<ExitPopUp>("ExitPopUp");
  types.add<FBShare>("FBShare");
  types.add<NotificationController>("NotificationController");
}
