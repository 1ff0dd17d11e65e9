/*
 * Routes the menu page's back key either to the web-view bridge or to the game's own exit panel,
 * which it animates in. BackKeyPressed makes the choice. isNativeExtiOpened is set by showPanel
 * and cleared by NoClick, and while it is set the next press closes the panel.
 */
#include "game/retention/exit_pop_up.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/web_view_controller.h"

void ExitPopUp::describe(bp::TypeBuilder<ExitPopUp>& t) {
  t.field("ExitInNoNet", &ExitPopUp::ExitInNoNet,
          "the game's own exit panel, shown when the exit view cannot be (hidden at creation)")
      .field("PopUp", &ExitPopUp::PopUp, "the panel's card, dropping in")
      .field("YesBtn", &ExitPopUp::YesBtn, "the quit button, growing in")
      .field("NoBtn", &ExitPopUp::NoBtn, "the stay button, growing in")
      .op("BackKeyPressed", &ExitPopUp::BackKeyPressed)
      .op("YesClick", &ExitPopUp::YesClick)
      .op("NoClick", &ExitPopUp::NoClick);
}

void ExitPopUp::awake() {
  bp::setActive(ExitInNoNet, false);
}

void ExitPopUp::BackKeyPressed() {
  AdManager* ads = AdManager::instance.get();
  WebViewController* views = WebViewController::instance.get();
  const bool viewShowing = views && (views->showWebView || views->mb_showExitView);
  const bool online = ads && ads->isWifi_OR_Data_Availble();
  // A view already on screen counts even offline, so losing the connection does not keep the key
  // from reaching it. The game's own panel goes first: once open, the key closes it even if the
  // connection has returned.
  if ((online || viewShowing) && !isNativeExtiOpened && ads && !ads->ExitLink.empty() && views) {
    views->BackPressedAction();
    return;
  }
  if (isNativeExtiOpened) {
    NoClick();
    return;
  }
  showPanel();
}

void ExitPopUp::showPanel() {
  isNativeExtiOpened = true;
  bp::setActive(ExitInNoNet, true);
  if (PopUp) {
    // Reopening can interrupt an earlier drop, so the old tween is stopped and the card put back
    // at rest before the new one starts.
    bp::tween::stopAll(*PopUp);
    PopUp->transform().setLocalPosition({0, 0, 0});
    bp::tween::moveLocalFrom(*PopUp, {0, 1000, 0},
                             {.duration = 0.4f, .ease = bp::Ease::Spring, .axes = bp::Axes::Y});
  }
  // Start delays in seconds: the quit button begins as the 0.4 s drop ends, the stay button 0.1 s
  // later.
  const std::pair<bp::GameObject*, float> buttons[] = {{YesBtn, 0.4f}, {NoBtn, 0.5f}};
  for (const auto& [button, delay] : buttons) {
    if (!button) continue;
    bp::tween::stopAll(*button);
    button->transform().setLocalScale({1, 1, 1});
    bp::tween::scaleFrom(
        *button, {0, 0, 1},
        {.duration = 0.5f, .delay = delay, .ease = bp::Ease::Spring, .axes = bp::Axes::XY});
  }
}

void ExitPopUp::YesClick() {
  bp::log::info("---------- ExitPopUp: quitting");
  engine().quit();
}

void ExitPopUp::NoClick() {
  isNativeExtiOpened = false;
  bp::setActive(ExitInNoNet, false);
}
