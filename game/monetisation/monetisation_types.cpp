/*
 * Makes the monetisation components known to the type registry, each under a string equal to its
 * class name. The string is separate from the C++ name, so renaming a class leaves its registered
 * name as it was until the string is changed too. A component added here also needs its header
 * included above.
 */
#include "game/monetisation/monetisation_types.h"

#include "engine/core/type_registry.h"
#include "game/monetisation/ad_controller.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/ad_overlay.h"
#include "game/monetisation/callbacks_controller.h"
#include "game/monetisation/coins_added_pop_up.h"
#include "game/monetisation/desktop_game_services.h"
#include "game/monetisation/lc_more_games.h"
#include "game/monetisation/menu_ad_page.h"
#include "game/monetisation/play_services_controller.h"
#include "game/monetisation/web_view_controller.h"
#include "game/monetisation/xml_reader.h"

void registerMonetisationTypes(bp::TypeRegistry& types) {
  types.add<AdManager>("AdManager");
  types.add<AdController>("AdController");
  types.add<AdOverlay>("AdOverlay");
  types.add<CallbacksController>("CallbacksController");
  types.add<CoinsAddedPopUp>("CoinsAddedPopUp");
  types.add<WebViewController>("WebViewController");
  types.add<XMLReader>("XMLReader");
  types.add<LCMoreGames>("LCMoreGames");
  types.add<MenuAdPage>("MenuAdPage");
  types.add<PlayServicesController>("PlayServicesController");
  types.add<DesktopGameServices>("DesktopGameServices");
}
