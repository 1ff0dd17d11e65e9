// Registration of the main menu's component types.
#include "game/frontend/back_button_script.h"
#include "game/frontend/button_click_animation.h"
#include "game/frontend/fill_reveal.h"
#include "game/frontend/full_screen_controller.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/menu_button_slide_handler.h"
#include "game/frontend/menu_car_showcase.h"
#include "game/frontend/menu_cash_display.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/menu_pop_up_effects.h"
#include "game/frontend/scale_fonts.h"
#include "game/frontend/settings_page.h"
#include "game/frontend/slide_ui.h"
#include "game/frontend/title_animation_handler.h"

// Adds the main menu's component types to the registry, each under a text name. The name is given
// separately from the C++ type, so renaming a class does not change the name it is registered
// under.
void registerMenuTypes(bp::TypeRegistry& types) {
  // The registered name differs from the class: this is MainMenuController, not a class called
  // MenuManager_New.
  types.add<MainMenuController>("MenuManager_New");
  types.add<MenuManager>("MenuManager");
  types.add<MenuCashDisplay>("MenuCashDisplay");
  types.add<ButtonClickAnimation>("ButtonClickAnimation");
  types.add<SlideUI>("SlideUI");
  types.add<RotateUI>("RotateUI");
  types.add<TitleAnimationHandler>("TitleAnimationHandler");
  types.add<FillReveal>("FillReveal");
  types.add<MenuButtonSlideHandler>("MenuButtonSlideHandler");
  types.add<MenuPopUpEffects>("MenuPopUpEffects");
  types.add<ScaleFonts>("ScaleFonts");
  types.add<FullScreenController>("FullScreenController");
  types.add<BackButtonScript>("BackButtonScript");
  types.add<BackKeyAction>("BackKeyAction");
  // Here too the name is not the class's own.
  types.add<HelpOverlayMarker>("HelpHandlerS");
  types.add<MenuCarShowcase>("MenuCarShowcase");
  types.add<SettingsPage>("SettingsPage");
  // Declared in settings_page.h along with SettingsPage, which is why it has no include of its
  // own.
  types.add<VolumeSlider>("VolumeSlider");
}
