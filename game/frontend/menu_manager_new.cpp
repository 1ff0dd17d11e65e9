/*
 * Runs the main menu: prepares the saved entries, sends a player without the tutorial to its
 * level, and switches between the menu, settings and offer pages. start() settles the saved state
 * first, then shows the menu page, and only then lets OfferPage put the offer in its place. Pages
 * change by activating one object and deactivating another, while the shared StaticVariables
 * record whether the menu or the settings are open. AddCoins stands apart from the pages: it
 * credits the store and then refreshes one cash display.
 */
#include "game/frontend/menu_manager_new.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/slider.h"
#include "game/core/cash.h"
#include "game/core/static_variables.h"
#include "game/frontend/menu_cash_display.h"
#include "game/frontend/settings_page.h"
#include "game/sound/sound_manager.h"
#include "game/gameplay/scene_change.h"
#include "game/hud/ui_handler.h"
#include "game/monetisation/ad_manager.h"

namespace {

// Saved entries of the menu alone.
const std::string kFirstTimeOpen = "firstTImeOpen";
// This is a value, not a key: start() compares the entry above with it and, when they match, sets
// showAd to 1.
const std::string kCanShowAd = "canShowAd";
// Must be 1 for OfferPage to count start-ups. The text is the key in the player's saved data, so
// changing it would leave existing entries unread.
const std::string kShowAd = "showAd";
// Start-ups counted towards the next offer; OfferPage puts it back to 0 when the count reaches
// kOfferEvery.
const std::string kOfferCount = "value";

}  // namespace

// Both registrations happen on construction, so the live pointers are in place before this
// object's own awake or start runs.
MenuManager_New::MenuManager_New() {
  staticscript.bind(this);
  RouterMenu::bindLive(this);
}

void MenuManager_New::describe(bp::TypeBuilder<MenuManager_New>& t) {
  t.field("MenuPage", &MenuManager_New::MenuPage,
          "the menu page, shown at start and after settings or the offer page close")
      .field("SettingsPage", &MenuManager_New::SettingsPage, "the settings page")
      .field("helpImage", &MenuManager_New::helpImage,
             "shown while the first play opens the tutorial level")
      .field("UnlockCarWithVideoPage", &MenuManager_New::UnlockCarWithVideoPage,
             "offer page (unlock a car by watching videos) shown on every second start-up after a "
             "level")
      .field("CloseBtnWatchVideo", &MenuManager_New::CloseBtnWatchVideo,
             "the offer page's close button, shown 5 s after start-up")
      .field("QuitPrompt", &MenuManager_New::QuitPrompt,
             "\"leave the game?\" prompt the back key opens over the menu page; optional")
      .field("b_about", &MenuManager_New::b_about,
             "about-box flag read by the \"About\" button; no code sets it")
      .field("callBack", &MenuManager_New::callBack, "held for the scene; not used")
      .field("Myslider", &MenuManager_New::Myslider, "held for the scene; not used")
      .op("MenuIn", &MenuManager_New::MenuIn)
      .op("CallMenuUI", &MenuManager_New::CallMenuUI)
      .op("MenuOut", &MenuManager_New::MenuOut)
      .op("SettingsIn", &MenuManager_New::SettingsIn)
      .op("SettingsOut", &MenuManager_New::SettingsOut)
      .op("EnableCloseBtnWatchVideo", &MenuManager_New::EnableCloseBtnWatchVideo)
      .op("CloseWatchVideoPage", &MenuManager_New::CloseWatchVideoPage)
      .op("GotocarSel", &MenuManager_New::GotocarSel)
      .op("OpenQuitPrompt", &MenuManager_New::OpenQuitPrompt)
      .op("CloseQuitPrompt", &MenuManager_New::CloseQuitPrompt)
      .op("QuitGame", &MenuManager_New::QuitGame)
      .op("AboutInfoIn", &MenuManager_New::AboutInfoIn)
      .op("AboutInfoOut", &MenuManager_New::AboutInfoOut)
      .op("BarIn", &MenuManager_New::BarIn)
      .op("BarOut", &MenuManager_New::BarOut)
      .op("SlideInSettings", &MenuManager_New::SlideInSettings)
      .op("SlideOutSettings", &MenuManager_New::SlideOutSettings)
      .op("FadeValue", &MenuManager_New::FadeValue)
      .op("IntergerInfo", &MenuManager_New::IntergerInfo)
      .op("AboutInfo", &MenuManager_New::AboutInfo)
      .op("MenuUIBtn", &MenuManager_New::MenuUIBtn);
}

// Can run at every start: each write happens only when its key is absent, so existing progress
// stays, including entries saved as 0 or as empty text.
void MenuManager_New::FirstRunDefaults(bp::Prefs& prefs) {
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
  // One "3" per level, with the comma put before every item but the first: three levels would give
  // "3,3,3", with no comma at the end.
  std::string videos;
  for (int i = 0; i < SV::kLevelCount; ++i)
    videos += i ? ",3" : "3";
  textDefault(SV::sv_LevelSelectionWatchVideoArray, videos);
  intDefault(SV::sv_ipreftutorial, 0);
  textDefault(SV::isshareFB, "false");
}

// Hidden here so that the timer set in start() is what brings the button up.
void MenuManager_New::awake() {
  bp::setActive(CloseBtnWatchVideo, false);
}

void MenuManager_New::start() {
  StaticVariables& sv = StaticVariables::of(*this);
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) {
    bp::log::warn("MenuManager_New: no saved progress in this run; the menu starts without it");
  } else {
    // Must come before OfferPage further down, which reads showAd in this same start.
    if (prefs->getString(kFirstTimeOpen) == kCanShowAd) prefs->setInt(kShowAd, 1);
    // Read before FirstRunDefaults, so on a first run the entry does not exist yet. Any value
    // other than 1 leads to the tutorial.
    if (prefs->getInt(StaticVariables::sv_ipreftutorial) != 1) {
      bp::setActive(helpImage, true);
      sv.sv_ilevelSelected = 1;
      sv.sv_iselectedCar = 1;
      // There is no return after this: the defaults are still written and the menu is still set up
      // while the tutorial scene is being opened.
      openSceneThroughLoading(engine(), kTutorialScene);
    }
    FirstRunDefaults(*prefs);
  }
  SettingsPage::ApplyDisplaySettings(engine());
  sv.enum_MenuState = e_MenuState::Menu;
  // The menu page goes on before OfferPage, which may turn it off again. In the other order the
  // menu would be switched back on along with the offer.
  MenuIn();
  if (prefs) OfferPage(*prefs);
  // The timer runs whether or not the offer was shown, so the button's wait counts from start-up
  // and not from the page's opening.
  invoke(&MenuManager_New::EnableCloseBtnWatchVideo, kCloseButtonDelay);
  if (SoundManager::staticscript) SoundManager::staticscript->MenuMusic();
  if (AdManager::instance) AdManager::instance->RunActions(PageType::Menu, sv.sv_ilevelSelected, 0);
}

void MenuManager_New::OfferPage(bp::Prefs& prefs) {
  // A start-up that stops here or at the next check is not counted: the saved count keeps its
  // value.
  if (prefs.getInt(kShowAd) != 1 || !StaticVariables::of(*this).canDisplayAd) return;
  // Every car won already: nothing to offer.
  if (StaticVariables::AllCarsUnlocked(prefs)) return;
  // With kOfferEvery at 2, a saved 0 becomes 1 and nothing shows; the next start-up makes it 2,
  // shows the offer and saves 0 again.
  const int count = prefs.getInt(kOfferCount) + 1;
  prefs.setInt(kOfferCount, count);
  if (count == kOfferEvery) {
    bp::setActive(UnlockCarWithVideoPage, true);
    bp::setActive(MenuPage, false);
  }
  // Uses >= where the offer uses ==, so a stored count already past the limit is brought back to 0
  // without showing the page, instead of growing for good.
  if (count >= kOfferEvery) prefs.setInt(kOfferCount, 0);
}

void MenuManager_New::MenuIn() {
  bp::setActive(MenuPage, true);
}

void MenuManager_New::MenuOut() {
  bp::setActive(MenuPage, false);
}

void MenuManager_New::SettingsIn(float delay) {
  // A second call replaces an opening that is still waiting, so only the latest delay counts.
  stopRoutine(settingsIn_);
  settingsIn_ = startRoutine(SettingsInAfter(delay));
}

bp::Routine MenuManager_New::SettingsInAfter(float delay) {
  // The pages and the menu state change together after the wait; until then the state stays as it
  // was.
  co_await bp::WaitForSeconds{delay};
  bp::setActive(SettingsPage, true);
  bp::setActive(MenuPage, false);
  StaticVariables::of(*this).enum_MenuState = e_MenuState::Settings;
}

void MenuManager_New::SettingsOut() {
  // Cancels an opening that is still waiting; otherwise the settings page would come up after it
  // had been closed.
  stopRoutine(settingsIn_);
  bp::setActive(SettingsPage, false);
  bp::setActive(MenuPage, true);
  StaticVariables::of(*this).enum_MenuState = e_MenuState::Menu;
}

void MenuManager_New::EnableCloseBtnWatchVideo() {
  bp::setActive(CloseBtnWatchVideo, true);
}

// The menu state needs no change here, because showing the offer never altered it.
void MenuManager_New::CloseWatchVideoPage() {
  bp::setActive(UnlockCarWithVideoPage, false);
  MenuIn();
}

void MenuManager_New::GotocarSel() {
  if (!engine().hasScene(kGarageScene)) {
    bp::log::info("menu: the garage \"{}\" is not in this build, nothing done", kGarageScene);
    return;
  }
  // A named local, so it lives until the function returns and covers the call below. An unnamed
  // temporary would be destroyed before the scene was opened.
  bp::Engine::DeferSceneChanges wait(engine());
  openSceneThroughLoading(engine(), kGarageScene);
}

void MenuManager_New::OpenQuitPrompt() {
  bp::setActive(QuitPrompt, true);
}

void MenuManager_New::CloseQuitPrompt() {
  bp::setActive(QuitPrompt, false);
}

void MenuManager_New::QuitGame() {
  bp::log::info("menu: the player left the game");
  engine().quit();
}

void MenuManager_New::AddCoins(bp::Engine& engine, int amount) {
  bp::Prefs* prefs = engine.service<bp::Prefs>();
  if (!prefs) {
    bp::log::warn("AddCoins({}): no saved progress in this run, nothing credited", amount);
    return;
  }
  // The credit goes first because a display such as MenuCashDisplay takes its amount from the
  // store when refreshed.
  CreditCash(*prefs, amount);
  // At most one display is refreshed: the first live one in the order garage, carousel, UIHandler,
  // menu. A menu display passed over here still catches up, as it compares its amount with the
  // store every frame.
  if (GarageCashDisplay* garage = GarageCashDisplay::live())
    garage->UpdateMoneyText();
  else if (CarouselCashDisplay* carousel = CarouselCashDisplay::live())
    carousel->UpdateMoneyText();
  else if (UIHandler::staticscript)
    UIHandler::staticscript->UpdateCashText();
  else if (MenuCashDisplay::staticscript)
    MenuCashDisplay::staticscript->UpdateMoneyText();
}

void MenuManager_New::Fade(float from, float to, const std::string& op) {
  bp::TweenDef def{.duration = kFadeDuration, .delay = kFadeDelay, .ease = bp::Ease::Linear};
  // The callback is given by name. An empty `op` falls back to "FadeValue", which describe()
  // registers, so the two strings must stay the same.
  def.onUpdate.op = op.empty() ? "FadeValue" : op;
  bp::tween::value(gameObject(), from, to, def);
}
