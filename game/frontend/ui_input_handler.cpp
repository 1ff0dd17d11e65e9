/*
 * Turns a button's name into an action through one table of small functions. InputRecieved finds
 * the row and runs it with the router and the name; the row then opens a scene, changes shared or
 * saved state, or calls a screen that is live at that moment. Targets are looked up on every press
 * and not kept, because they come and go with their scenes. Rows that both change state and open a
 * scene write the state first.
 */
#include "game/frontend/ui_input_handler.h"

#include <functional>
#include <string_view>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/store/prefs.h"
#include "game/core/level_catalog.h"
#include "game/core/static_variables.h"
#include "game/gameplay/player_manager.h"
#include "game/gameplay/scene_change.h"
#include "game/hud/ui_handler.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/remote_hosts.h"
#include "game/sound/sound_manager.h"

namespace {

// Returns void so that a row can log and leave in one statement, `return absent(...)`.
void absent(std::string_view row, std::string_view what) {
  bp::log::info("router \"{}\": no {} in this scene, nothing done", row, what);
}

}  // namespace

void UIInputHandler::describe(bp::TypeBuilder<UIInputHandler>& t) {
  t.field("selectedLevelRefs", &UIInputHandler::selectedLevelRefs,
          "held for the scene; no button reads it")
      .op("InputRecieved", &UIInputHandler::InputRecieved)
      .op("ShowAchivementss", &UIInputHandler::ShowAchivementss)
      .op("Showleader", &UIInputHandler::Showleader);
}

// With a carousel of 10 levels, level 9 leads to the level selection and level 10 to the menu. The
// result refers to one of the class's static names, so it stays valid after the call.
const std::string& UIInputHandler::NextTarget(const bp::Engine& engine, int level) {
  return level >= LevelCatalog::of(engine).carouselCount() ? kMenuScene : kLevelSelection;
}

void UIInputHandler::openScene(const std::string& scene) {
  // Built now, activated at the start of the next frame, also when a press arrives between
  // frames: the router (and its scene) live until this call has returned.
  bp::Engine::DeferSceneChanges wait(engine());
  openSceneThroughLoading(engine(), scene);
}

// The row name serves only the log line; the check comes first so that a missing scene never
// reaches the loading screen.
void UIInputHandler::openBuiltScene(const std::string& scene, std::string_view row) {
  if (!engine().hasScene(scene)) {
    bp::log::info("router \"{}\": the scene \"{}\" is not in this build, nothing done", row, scene);
    return;
  }
  openScene(scene);
}

// The match is on the exact text, so a button's name in the scene and its key here must be changed
// together.
void UIInputHandler::InputRecieved(std::string name) {
  using Row = std::function<void(UIInputHandler&, const std::string&)>;
  // Built on the first press and shared by every router afterwards. Rows must therefore capture
  // nothing and use the router passed to them, since the one that built the table may be gone with
  // its scene.
  static const std::unordered_map<std::string, Row> rows = {
      {"Play",
       [](UIInputHandler& r, const std::string& row) { r.openBuiltScene(kCarSelection, row); }},
      // Play goes through the car selection garage to the carousel; the menu's other garage
      // button opens the showroom set-up, the one with the video unlocks, with the boot
      // scene's advert scheduler in place.
      {"Upgrade",
       [](UIInputHandler& r, const std::string& row) { r.openBuiltScene(kCarShowroom, row); }},
      {"LevelBack",
       [](UIInputHandler& r, const std::string& row) { r.openBuiltScene(kCarSelection, row); }},
      {"Home",
       [](UIInputHandler& r, const std::string& row) { r.openBuiltScene(kMenuScene, row); }},
      {"CarBack",
       [](UIInputHandler& r, const std::string& row) { r.openBuiltScene(kMenuScene, row); }},
      // The harbour levels' chooser, from the menu and the carousel.
      {"Harbour",
       [](UIInputHandler& r, const std::string& row) { r.openBuiltScene(kTheme2Chooser, row); }},
      // A level of the second theme is replayed in its own scene, and "Next" goes back to its
      // chooser: level numbers 1-3 of both themes would otherwise open the first theme's level.
      {"Retry",
       [](UIInputHandler& r, const std::string&) {
         // Any theme number other than 2, including an unset 0, replays in the first theme's
         // scene.
         r.openScene(StaticVariables::of(r).sv_iThemeNumber == 2 ? kTheme2Scene : kGameScene);
       }},
      {"Next",
       [](UIInputHandler& r, const std::string&) {
         // The second theme returns to its chooser whatever the level was; only the first theme
         // asks NextTarget, with the level selected.
         r.openScene(StaticVariables::of(r).sv_iThemeNumber == 2
                         ? kTheme2Chooser
                         : NextTarget(r.engine(), StaticVariables::of(r).sv_ilevelSelected));
       }},
      {"CarSelect",
       [](UIInputHandler& r, const std::string& row) {
         RouterShowroom* showroom = RouterShowroom::live();
         // Checked before anything is written, so a press without a showroom leaves the earlier
         // car choice untouched.
         if (!showroom) return absent(row, "showroom");
         // The level copies currentVehicleNum into sv_iselectedCar when it starts, and the
         // garage opens on "selectedCar": both must name the chosen car too.
         const int car = showroom->CarSelected();
         StaticVariables& state = StaticVariables::of(r);
         state.sv_iselectedCar = car;
         state.currentVehicleNum = car;
         // Without a store the choice still holds in the shared state, but it is not saved.
         if (bp::Prefs* prefs = r.engine().service<bp::Prefs>())
           prefs->setInt(kSelectedCarKey, car);
         // Must stay last: the new scene is built during this call, so the chosen car has to be in
         // place already.
         r.openScene(kLevelSelection);
       }},
      {"BuyCar",
       [](UIInputHandler&, const std::string& row) {
         RouterShowroom* showroom = RouterShowroom::live();
         RouterGarageShop* shop = RouterGarageShop::live();
         // Both are needed, as the showroom supplies the index of the car and the shop sells it.
         // Whether the player is asked first is left to the shop's AskToBuy.
         if (!showroom || !shop) return absent(row, "garage shop and showroom");
         shop->AskToBuy(showroom->CarSelected());
       }},
      {"NextCar",
       [](UIInputHandler&, const std::string& row) {
         // The click sounds even when no showroom is live; a missing sound manager only makes the
         // press silent.
         if (SoundManager::staticscript) SoundManager::staticscript->NextCarClick();
         if (RouterShowroom* showroom = RouterShowroom::live())
           showroom->NextCar();
         else
           absent(row, "showroom");
       }},
      {"PrevCar",
       [](UIInputHandler&, const std::string& row) {
         // Browsing back uses the same click sound as browsing forward.
         if (SoundManager::staticscript) SoundManager::staticscript->NextCarClick();
         if (RouterShowroom* showroom = RouterShowroom::live())
           showroom->PrevCar();
         else
           absent(row, "showroom");
       }},
      {"LevelSelect",
       [](UIInputHandler& r, const std::string& row) {
         RouterLevelCarousel* carousel = RouterLevelCarousel::live();
         if (!carousel) return absent(row, "level carousel");
         const bp::Prefs* prefs = r.engine().service<bp::Prefs>();
         // A missing store counts as no levels unlocked, so every page is then treated as locked.
         const int unlocked = prefs ? prefs->getInt(StaticVariables::sv_iprefLevels) : 0;
         // Pages count from 0 and levels from 1. On page 2 the level is 3: with 2 levels unlocked
         // the press is dropped, with 3 it goes on.
         const int level = carousel->CurrentPage() + 1;
         if (level > unlocked) return;  // a locked page
         // Written before ThemeLoad, which opens the level's scene and needs the choice to be
         // made.
         StaticVariables::of(r).sv_iInitialLevel = level;
         carousel->ThemeLoad();
       }},
      {"Pause",
       [](UIInputHandler&, const std::string& row) {
         // The car and the HUD are handled separately, so one being absent does not keep the other
         // from pausing. Only a missing HUD is logged.
         if (PlayerManager::staticscript) PlayerManager::staticscript->StopCar();
         if (UIHandler::staticscript)
           UIHandler::staticscript->PauseUI();
         else
           absent(row, "HUD");
       }},
      {"Resume",
       [](UIInputHandler&, const std::string& row) {
         // Mirror of "Pause": the car is released first, then the HUD is told to resume.
         if (PlayerManager::staticscript) PlayerManager::staticscript->StartCar();
         if (UIHandler::staticscript)
           UIHandler::staticscript->ResumeUI();
         else
           absent(row, "HUD");
       }},
      {"Settings",
       [](UIInputHandler& r, const std::string& row) {
         // Outside the Menu state the press is dropped without a log line, so the settings page
         // cannot be brought in over another state.
         if (StaticVariables::of(r).enum_MenuState != e_MenuState::Menu) return;
         if (RouterMenu* menu = RouterMenu::live())
           menu->SettingsIn(0.15f);
         else
           absent(row, "main menu");
       }},
      {"MenuHome",
       [](UIInputHandler&, const std::string& row) {
         // Unlike "Settings", this row does not look at the menu state.
         if (RouterMenu* menu = RouterMenu::live())
           menu->SettingsOut();
         else
           absent(row, "main menu");
       }},
      {"About",
       [](UIInputHandler&, const std::string& row) {
         RouterMenu* menu = RouterMenu::live();
         if (!menu) return absent(row, "main menu");
         // One button both opens and closes the box. The menu is asked for the current state, so
         // the button stays right when the box was opened or closed by other means.
         if (menu->AboutShown())
           menu->AboutInfoOut();
         else
           menu->AboutInfoIn();
       }},
      {"MoreGames",
       [](UIInputHandler&, const std::string& row) {
         if (AdManager::instance)
           AdManager::instance->ShowMoreGames();
         else
           absent(row, "advert scheduler (more-games page)");
       }},
      // The game's store page, where the player rates it (the menu's rate button).
      {"RateUs",
       [](UIInputHandler& r, const std::string& row) {
         bp::Device* device = r.engine().service<bp::Device>();
         if (!device) return absent(row, "device (store page)");
         // The market scheme is opened by the store app on Android, which shows the page of the
         // given package id.
         device->openUrl(std::string("market://details?id=") + RemoteHosts::kPackageId);
       }},
      {"Video200", [](UIInputHandler&, const std::string&) {}},
  };
  auto it = rows.find(name);
  if (it == rows.end()) {
    bp::log::debug("router: no button \"{}\" (names are case-sensitive)", name);
    return;
  }
  // The name is handed on so that rows and their helpers can put it in their log lines.
  it->second(*this, name);
}

// Bound to a button as an operation of its own, not through the table; the label passed to absent
// is therefore written out here.
void UIInputHandler::ShowAchivementss() {
  if (AdManager::instance)
    AdManager::instance->ShowAchievements();
  else
    absent("ShowAchivementss", "advert scheduler (game services)");
}

void UIInputHandler::Showleader() {
  if (AdManager::instance)
    AdManager::instance->ShowLeaderBoards();
  else
    absent("Showleader", "advert scheduler (game services)");
}

void registerRouterTypes(bp::TypeRegistry& types) {
  types.add<UIInputHandler>("UIInputHandler");
}
