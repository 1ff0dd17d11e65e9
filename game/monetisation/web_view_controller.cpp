/*
 * Keeps one panel that serves as either the more-games view or the exit view, with showWebView and
 * mb_showExitView telling which. The game prepares links ahead with the two LoadDummy calls, which
 * show nothing; the show calls set the flags and pass title, link and Quit button state to
 * showPanel(). Closing goes through hideWebView(), whose callback clears both flags, so at most
 * one of them is set by these methods and BackPressedAction() can rely on them.
 */
#include "game/monetisation/web_view_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/toasts.h"
#include "engine/ui/text.h"

void WebViewController::describe(bp::TypeBuilder<WebViewController>& t) {
  t.field("mg_panel", &WebViewController::mg_panel,
          "panel of the more-games and exit views, hidden at creation")
      .field("mtext_title", &WebViewController::mtext_title, "title of the view shown")
      .field("mtext_link", &WebViewController::mtext_link, "the link the view would open")
      .field("mg_quitBtn", &WebViewController::mg_quitBtn,
             "Quit button, shown on the exit view only")
      .op("ShowToastMessage", &WebViewController::ShowToastMessage)
      .op("FBShare", &WebViewController::FBShare)
      .op("hideWebView", &WebViewController::hideWebView)
      .op("OpenLink", &WebViewController::OpenLink)
      .op("ExitApp", &WebViewController::ExitApp)
      .op("hideWebViewCallback", &WebViewController::hideWebViewCallback)
      .op("OpenShownLink", &WebViewController::OpenShownLink)
      .op("QuitClick", &WebViewController::QuitClick);
}

void WebViewController::awake() {
  if (mg_panel) mg_panel->setActive(false);
}

void WebViewController::ShowToastMessage(const std::string& text) {
  bp::showToast(engine(), text);
}

void WebViewController::FBShare(const std::string& link) {
  if (auto* device = engine().service<bp::Device>()) device->setClipboardText(link);
  ShowToastMessage("Link copied to the clipboard");
}

void WebViewController::BackPressedAction() {
  if (showWebView || mb_showExitView)
    hideWebView();
  else
    showExitView(exitLink_, "");
}

// Stored for a later showMoreGamesView() with an empty link; a view already on screen keeps the
// link it was opened with.
void WebViewController::LoadDummyMoreGamesView(const std::string& link) {
  moreGamesLink_ = link;
}

void WebViewController::LoadDummyExitView(const std::string& link) {
  exitLink_ = link;
}

// Fills in the content before activating the panel. The "No page to show" text is for display
// only: shownLink_ stays empty, which makes OpenShownLink() do nothing.
void WebViewController::showPanel(const std::string& title, const std::string& link,
                                  bool exitView) {
  shownLink_ = link;
  if (mtext_title) mtext_title->text = title;
  if (mtext_link) mtext_link->text = link.empty() ? "No page to show" : link;
  if (mg_quitBtn) mg_quitBtn->setActive(exitView);
  if (mg_panel) mg_panel->setActive(true);
}

void WebViewController::showMoreGamesView(const std::string& link, const std::string&) {
  showWebView = true;
  mb_showExitView = false;
  // A link passed by the caller wins over the prepared one, here and in the exit view.
  showPanel("More games", link.empty() ? moreGamesLink_ : link, false);
}

void WebViewController::showExitView(const std::string& link, const std::string&) {
  mb_showExitView = true;
  showWebView = false;
  showPanel("Leaving already?", link.empty() ? exitLink_ : link, true);
}

void WebViewController::hideWebView() {
  if (mg_panel) mg_panel->setActive(false);
  // Cleared with the panel, so a late press on the open button finds no link to open.
  shownLink_.clear();
  hideWebViewCallback("closed");
}

void WebViewController::OpenLink(std::string str) {
  bp::log::info("---------- OpenLink {}", str);
  if (auto* device = engine().service<bp::Device>()) device->openUrl(str);
}

void WebViewController::ExitApp(std::string str) {
  bp::log::info("---------- ExitApp {}", str);
  engine().quit();
}

// The flags are cleared here rather than in hideWebView(), so a close reported directly by the
// view resets them as well; the text is only logged.
void WebViewController::hideWebViewCallback(std::string str) {
  bp::log::info("---------- hideWebViewCallback {}", str);
  showWebView = false;
  mb_showExitView = false;
}

void WebViewController::OpenShownLink() {
  if (!shownLink_.empty()) OpenLink(shownLink_);
}

void WebViewController::QuitClick() {
  ExitApp("quit");
}
