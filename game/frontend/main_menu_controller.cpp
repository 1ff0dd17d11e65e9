/*
 * Runs the menu's start-up and then switches its pages on request. start() reads the saved flags,
 * fills in missing entries, shows the menu page and lets OfferPage replace it, so the order of
 * those steps decides which page the player sees. Opening settings goes through a delayed routine
 * whose id is kept in settingsIn_; SettingsIn and SettingsOut both cancel it before they act.
 * Without a Prefs service the menu still opens, but the tutorial check, the defaults and the offer
 * are skipped. AddCoins is static and needs only the engine.
 */
#include "game/frontend/main_menu_controller.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "game/core/car_catalog.h"
#include "game/core/cash.h"
#include "game/core/level_catalog.h"
#include "game/core/static_variables.h"
#include "game/frontend/menu_cash_display.h"
#include "game/frontend/settings_page.h"
#include "game/gameplay/scene_change.h"
#include "game/hud/ui_handler.h"
#include "game/monetisation/ad_manager.h"
#include "game/sound/sound_manager.h"

namespace {

// Saved entries of the menu alone.
const std::string kFirstTimeOpen = "firstTImeOpen";
const std::string kCanShowAd = "canShowAd";
// This key and the next are spelled again in stored_numbers.cpp, which finds their ranges by text;
// a key changed only here would be read without its range.
const std::string kShowAd = "showAd";
const std::string kOfferCount = "value";

}  // namespace

MainMenuController::MainMenuController() {
  staticscript.bind(this);
  RouterMenu::bindLive(this);
}

void MainMenuController::describe(bp::TypeBuilder<MainMenuController>& t) {
  t.field("MenuPage", &MainMenuController::MenuPage,
          "the menu page, shown at start and after settings or the offer page close")
      .field("SettingsPage", &MainMenuController::SettingsPage, "the settings page")
      .field("helpImage", &MainMenuController::helpImage,
             "shown while the first play opens the tutorial level")
      .field("UnlockCarWithVideoPage", &MainMenuController::UnlockCarWithVideoPage,
             "offer page (unlock a car by watching videos) shown on every second start-up after a "
             "level")
      .field("CloseBtnWatchVideo", &MainMenuController::CloseBtnWatchVideo,
             "the offer page's close button, shown 5 s after start-up")
      .field("QuitPrompt", &MainMenuController::QuitPrompt,
             "\"leave the game?\" prompt the back key opens over the menu page; optional")
      .field("b_about", &MainMenuController::b_about,
             "about-box flag read by the \"About\" button; no code sets it")
      .field("callBack", &MainMenuController::callBack, "held for the scene; not used")
      .field("Myslider", &MainMenuController::Myslider, "held for the scene; not used")
      .op("MenuIn", &MainMenuController::MenuIn)
      .op("CallMenuUI", &MainMenuController::CallMenuUI)
      .op("MenuOut", &MainMenuController::MenuOut)
      .op("SettingsIn", &MainMenuController::SettingsIn)
      .op("SettingsOut", &MainMenuController::SettingsOut)
      .op("EnableCloseBtnWatchVideo", &MainMenuController::EnableCloseBtnWatchVideo)
      .op("CloseWatchVideoPage", &MainMenuController::CloseWatchVideoPage)
      .op("GotocarSel", &MainMenuController::GotocarSel)
      .op("OpenQuitPrompt", &MainMenuController::OpenQuitPrompt)
      .op("CloseQuitPrompt", &MainMenuController::CloseQuitPrompt)
      .op("QuitGame", &MainMenuController::QuitGame)
      .op("AboutInfoIn", &MainMenuController::AboutInfoIn)
      .op("AboutInfoOut", &MainMenuController::AboutInfoOut)
      .op("BarIn", &MainMenuController::BarIn)
      .op("BarOut", &MainMenuController::BarOut)
      .op("SlideInSettings", &MainMenuController::SlideInSettings)
      .op("SlideOutSettings", &MainMenuController::SlideOutSettings)
      .op("FadeValue", &MainMenuController::FadeValue)
      .op("IntergerInfo", &MainMenuController::IntergerInfo)
      .op("AboutInfo", &MainMenuController::AboutInfo)
      .op("MenuUIBtn", &MainMenuController::MenuUIBtn);
}

// Each entry is tested by itself, so a store that has some of them gets only the others, and
// running this at every start-up leaves earlier progress as it was.
void MainMenuController::FirstRunDefaults(bp::Prefs& prefs, int carouselLevels) {
  using SV = StaticVariables;
  const auto intDefault = [&prefs](const std::string& key, int value) {
    if (!prefs.hasKey(key)) prefs.setInt(key, value);
  };
  const auto textDefault = [&prefs](const std::string& key, const std::string& value) {
    if (!prefs.hasKey(key)) prefs.setString(key, value);
  };
  intDefault(SV::sv_iprefLevels, 1);
  intDefault(SV::sv_iprefMoneyEarned, 0);
  textDefault(SV::sv_prefVehiclesBought, SV::kDefaultCars);
  intDefault(SV::sv_videoCount, 2);
  intDefault(SV::sv_videoCount2, 3);
  intDefault(SV::sv_videoCount3, 4);
  intDefault(SV::sv_videoCount4, 5);
  intDefault(SV::sv_videoCount5, 7);
  intDefault(SV::sv_videoCount6, 7);
  intDefault(SV::sv_videoCount7, 8);
  intDefault(SV::sv_videoCount8, 9);
  intDefault(SV::sv_videoCount9, 10);
  intDefault(SV::sv_helpShow, 0);
  textDefault(SV::sv_LevelSelectionArray, SV::kDefaultLevelMarks);
  // Builds a comma-separated list with one 3 per level and no comma before the first: three levels
  // give "3,3,3", none gives an empty text.
  std::string videos;
  for (int i = 0; i < carouselLevels; ++i)
    videos += i ? ",3" : "3";
  textDefault(SV::sv_LevelSelectionWatchVideoArray, videos);
  // Writing 0 here does not end the first play: start() tests for 1, so it redirects to the
  // tutorial at each start-up until the entry becomes 1.
  intDefault(SV::sv_ipreftutorial, 0);
  textDefault(SV::isshareFB, "false");
}

// Hidden before start() runs, so that an offer page opened there comes up without its close
// button.
void MainMenuController::awake() {
  bp::setActive(CloseBtnWatchVideo, false);
}

void MainMenuController::start() {
  StaticVariables& sv = StaticVariables::of(*this);
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) {
    bp::log::warn("MainMenuController: no saved progress in this run; the menu starts without it");
  } else {
    if (prefs->getString(kFirstTimeOpen) == kCanShowAd) prefs->setInt(kShowAd, 1);
    if (prefs->getInt(StaticVariables::sv_ipreftutorial) != 1) {
      bp::setActive(helpImage, true);
      sv.sv_ilevelSelected = 1;
      sv.sv_iselectedCar = 1;
      openSceneThroughLoading(engine(), kTutorialScene);
    }
    FirstRunDefaults(*prefs, LevelCatalog::of(engine()).carouselCount());
  }
  SettingsPage::ApplyDisplaySettings(engine());
  sv.enum_MenuState = e_MenuState::Menu;
  MenuIn();
  // Has to follow MenuIn(): when the offer is due it hides the menu page again, and the other
  // order would leave both pages shown.
  if (prefs) OfferPage(*prefs);
  invoke(&MainMenuController::EnableCloseBtnWatchVideo, kCloseButtonDelay);
  if (SoundManager::staticscript) SoundManager::staticscript->MenuMusic();
  if (AdManager::instance) AdManager::instance->RunActions(PageType::Menu, sv.sv_ilevelSelected, 0);
}

// Counts start-ups in a saved entry; one that returns early below is not counted. From 0, the
// first counted start-up stores 1 and shows nothing; the second reaches 2, swaps the menu page for
// the offer and stores 0 again.
void MainMenuController::OfferPage(bp::Prefs& prefs) {
  if (prefs.getInt(kShowAd) != 1 || !StaticVariables::of(*this).canDisplayAd) return;
  // Every car won already: nothing to offer.
  if (StaticVariables::AllCarsUnlocked(prefs, CarCatalog::of(engine()).count())) return;
  const int count = prefs.getInt(kOfferCount) + 1;
  prefs.setInt(kOfferCount, count);
  if (count == kOfferEvery) {
    bp::setActive(UnlockCarWithVideoPage, true);
    bp::setActive(MenuPage, false);
  }
  // Uses >= where the test above uses ==: a stored 2 makes the count 3, which shows no offer but
  // still goes back to 0 instead of climbing on.
  if (count >= kOfferEvery) prefs.setInt(kOfferCount, 0);
}

void MainMenuController::MenuIn() {
  bp::setActive(MenuPage, true);
}

void MainMenuController::MenuOut() {
  bp::setActive(MenuPage, false);
}

// Cancelling the pending open first restarts the delay, so two quick calls open the page once,
// timed from the second.
void MainMenuController::SettingsIn(float delay) {
  stopRoutine(settingsIn_);
  settingsIn_ = startRoutine(SettingsInAfter(delay));
}

// The pages and the menu state change together after the wait, so the call itself leaves both as
// they were.
bp::Routine MainMenuController::SettingsInAfter(float delay) {
  co_await bp::WaitForSeconds{delay};
  bp::setActive(SettingsPage, true);
  bp::setActive(MenuPage, false);
  StaticVariables::of(*this).enum_MenuState = e_MenuState::Settings;
}

void MainMenuController::SettingsOut() {
  // Without this, leaving within the delay would let the waiting routine open the settings page
  // afterwards.
  stopRoutine(settingsIn_);
  bp::setActive(SettingsPage, false);
  bp::setActive(MenuPage, true);
  StaticVariables::of(*this).enum_MenuState = e_MenuState::Menu;
}

void MainMenuController::EnableCloseBtnWatchVideo() {
  bp::setActive(CloseBtnWatchVideo, true);
}

void MainMenuController::CloseWatchVideoPage() {
  bp::setActive(UnlockCarWithVideoPage, false);
  MenuIn();
}

void MainMenuController::GotocarSel() {
  if (!engine().hasScene(kGarageScene)) {
    bp::log::info("menu: the garage \"{}\" is not in this build, nothing done", kGarageScene);
    return;
  }
  bp::Engine::DeferSceneChanges wait(engine());
  openSceneThroughLoading(engine(), kGarageScene);
}

void MainMenuController::OpenQuitPrompt() {
  bp::setActive(QuitPrompt, true);
}

void MainMenuController::CloseQuitPrompt() {
  bp::setActive(QuitPrompt, false);
}

void MainMenuController::QuitGame() {
  bp::log::info("menu: the player left the game");
  engine().quit();
}

void MainMenuController::AddCoins(bp::Engine& engine, int amount) {
  bp::Prefs* prefs = engine.service<bp::Prefs>();
  if (!prefs) {
    bp::log::warn("AddCoins({}): no saved progress in this run, nothing credited", amount);
    return;
  }
  // Saved first, because the displays show the saved cash when told to update. The chain below
  // stops at the first live display, so its order decides which one is refreshed when several are
  // live.
  CreditCash(*prefs, amount);
  if (GarageCashDisplay* garage = GarageCashDisplay::live())
    garage->UpdateMoneyText();
  else if (CarouselCashDisplay* carousel = CarouselCashDisplay::live())
    carousel->UpdateMoneyText();
  else if (UIHandler::staticscript)
    UIHandler::staticscript->UpdateCashText();
  else if (MenuCashDisplay::staticscript)
    MenuCashDisplay::staticscript->UpdateMoneyText();
}

void MainMenuController::Fade(float from, float to, const std::string& op) {
  bp::TweenDef def{.duration = kFadeDuration, .delay = kFadeDelay, .ease = bp::Ease::Linear};
  def.onUpdate.op = op.empty() ? "FadeValue" : op;
  bp::tween::value(gameObject(), from, to, def);
}
