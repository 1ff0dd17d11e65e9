/*
 * Plays the menu's opening and closing as timed routines and, when enabled, fills in three saved
 * entries that are absent. start() goes through CallMenuUI to MenuInAfter, which reveals the
 * title, waits, activates the panel and then slides the buttons in. MenuOut runs the exits, at
 * once or by way of BarOut after a short wait. The title and the side buttons are reached through
 * their classes' staticscript, the panel and the bars through scene fields. Each is tested for
 * null before use, so a scene without one just skips that part.
 */
#include "game/frontend/menu_manager.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/core/static_variables.h"
#include "game/frontend/menu_button_slide_handler.h"
#include "game/frontend/menu_pop_up_effects.h"
#include "game/frontend/slide_ui.h"
#include "game/frontend/title_animation_handler.h"

void MenuManager::describe(bp::TypeBuilder<MenuManager>& t) {
  t.field("script_menuUI", &MenuManager::script_menuUI,
          "menu panel shown 1.5 s after the title reveal, and its entrance and exit")
      .field("script_settingsUI", &MenuManager::script_settingsUI, "held for the scene; not used")
      .field("script_topBar", &MenuManager::script_topBar, "top bar's slide")
      .field("mv_topBarSlide", &MenuManager::mv_topBarSlide, bp::unit::px,
             "anchored position the top bar slides to when the menu opens (x, y)")
      .field("script_btmBar", &MenuManager::script_btmBar, "bottom bar's slide")
      .field("mv_btmBarSlide", &MenuManager::mv_btmBarSlide, bp::unit::px,
             "anchored position the bottom bar slides to when the menu opens (x, y)")
      .field("script_settingsPanel", &MenuManager::script_settingsPanel,
             "held for the scene; not used")
      .field("mv_settingPanelSlide", &MenuManager::mv_settingPanelSlide, bp::unit::px,
             "held for the scene; not used")
      .field("script_dailyBonus", &MenuManager::script_dailyBonus, "held for the scene; not used")
      .field("mv_dailyBonus", &MenuManager::mv_dailyBonus, bp::unit::px,
             "held for the scene; not used")
      .field("mImg_alpha", &MenuManager::mImg_alpha, "held for the scene; not used")
      .field("mImg_aboutInfo", &MenuManager::mImg_aboutInfo, "held for the scene; not used")
      .field("mImg_integerInfo", &MenuManager::mImg_integerInfo, "held for the scene; not used")
      .field("callBack", &MenuManager::callBack, "held for the scene; not called")
      .field("b_about", &MenuManager::b_about, "held for the scene; not used")
      .op("CallMenuUI", &MenuManager::CallMenuUI)
      .op("BarIn", &MenuManager::BarIn)
      .op("BarOut", &MenuManager::BarOut)
      .op("MenuOut", &MenuManager::MenuOut)
      .op("SettingsIn", &MenuManager::SettingsIn)
      .op("FadeValue", &MenuManager::FadeValue)
      .op("SettingsOut", &MenuManager::SettingsOut)
      .op("AboutInfoIn", &MenuManager::AboutInfoIn)
      .op("AboutInfoOut", &MenuManager::AboutInfoOut)
      .op("DailyBonusIn", &MenuManager::DailyBonusIn)
      .op("DailyBonusOut", &MenuManager::DailyBonusOut)
      .op("SlideInSettings", &MenuManager::SlideInSettings)
      .op("SlideOutSettings", &MenuManager::SlideOutSettings);
}

void MenuManager::onEnable() {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Without a store there are no defaults to write, and start() still plays the menu's entrance.
  if (!prefs) return;
  // The garage reads one character per car: the owned-cars default has all 20 of them, the
  // same as MainMenuController writes.
  if (!prefs->hasKey(StaticVariables::sv_iprefLevels))
    prefs->setInt(StaticVariables::sv_iprefLevels, 1);
  // The test is on the key, not the amount: a player who has spent everything has a saved 0, and
  // one with 12500 keeps it.
  if (!prefs->hasKey(StaticVariables::sv_iprefMoneyEarned))
    prefs->setInt(StaticVariables::sv_iprefMoneyEarned, 0);
  if (!prefs->hasKey(StaticVariables::sv_prefVehiclesBought))
    prefs->setString(StaticVariables::sv_prefVehiclesBought, StaticVariables::kDefaultCars);
}

void MenuManager::start() {
  CallMenuUI();
}

void MenuManager::CallMenuUI() {
  startRoutine(MenuInAfter(0.0f));
}

bp::Routine MenuManager::MenuInAfter(float delay) {
  // A delay of 0 skips the wait altogether, so the title reveal is not put off by an extra
  // suspension.
  if (delay > 0.0f) co_await bp::WaitForSeconds{delay};
  if (TitleAnimationHandler::staticscript) TitleAnimationHandler::staticscript->TitleWord1Call();
  co_await bp::WaitForSeconds{kPanelAfterTitle};
  if (script_menuUI) script_menuUI->gameObject().setActive(true);
  // These delays count from here, after the 1.5 s wait: a button with 0.3 s moves 1.8 s after the
  // title reveal began, one with 0.9 s after 2.4 s.
  if (MenuButtonSlideHandler::staticscript)
    MenuButtonSlideHandler::staticscript->CallMenuButtonSlide(0.0f, 0.3f, 0.6f, 0.9f);
}

void MenuManager::BarIn() {
  // Only x and y of each target are passed on; z has no effect. Both bars start together.
  if (script_topBar)
    script_topBar->SlideUICall(kBarTime, 0.0f, nullptr, {mv_topBarSlide.x, mv_topBarSlide.y});
  if (script_btmBar)
    script_btmBar->SlideUICall(kBarTime, 0.0f, nullptr, {mv_btmBarSlide.x, mv_btmBarSlide.y});
}

void MenuManager::BarOut() {
  startRoutine(After(kBarOutDelay, &MenuManager::MenuOut));
}

// Delay and member pointer are taken by value, so the routine holds its own copies across the
// wait. `fn` must not be null; it is called untested.
bp::Routine MenuManager::After(float delay, void (MenuManager::*fn)()) {
  co_await bp::WaitForSeconds{delay};
  (this->*fn)();
}

void MenuManager::MenuOut() {
  if (script_menuUI) script_menuUI->OnExitAnimation(kMenuExitDelay);
  // The order is the reverse of the entrance: there the second delay is shorter than the fourth
  // (0.3 and 0.9 s), here it is longer (0.45 and 0.15 s).
  if (MenuButtonSlideHandler::staticscript)
    MenuButtonSlideHandler::staticscript->OutMenuButton(0.0f, 0.45f, 0.3f, 0.15f);
}

void MenuManager::SettingsIn(float delay) {
  startRoutine(FadeAfter(delay));
}

bp::Routine MenuManager::FadeAfter(float delay) {
  co_await bp::WaitForSeconds{delay};
  // The tween's own delay adds to the wait above: with `delay` 0.2 the value starts to move at
  // 0.32 s and reaches 0.75 at 0.67 s.
  bp::tween::value(gameObject(), 0.0f, 0.75f,
                   {.duration = 0.35f, .delay = 0.12f, .ease = bp::Ease::Linear},
                   guard([this](float alpha) { FadeValue(alpha); }));
}
