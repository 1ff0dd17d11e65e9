// WebViewController: the game's side of the platform's web views, share sheet and toasts.
//
// On Android these calls go to the framework's web-view activity; the desktop form keeps the
// same calls and call-backs and does the work in the game: toasts are short in-game toasts over
// every scene; "FBShare" copies the link to the clipboard and toasts that it did; the more-games
// and exit views are an in-game panel showing the prepared link with a button that opens it in
// the browser (through the link rule of bp::Device) and, on the exit view, a Quit button.
// ExitApp quits cleanly and writes nothing new. Lives on a keep-alive object of the boot scene.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

namespace bp {
class Text;
}

class WebViewController : public bp::Component {
 public:
  static inline bp::LiveInstance<WebViewController> instance;
  WebViewController() { instance.bind(this); }

  /// The panel of the more-games and exit views (hidden at creation).
  bp::GameObject* mg_panel = nullptr;
  bp::Text* mtext_title = nullptr;
  bp::Text* mtext_link = nullptr;
  /// The Quit button, shown on the exit view only.
  bp::GameObject* mg_quitBtn = nullptr;

  /// The more-games view is showing.
  bool showWebView = false;
  /// The exit view is showing (the activity's flag `showExitView`; renamed here because the
  /// call that opens the view has that name).
  bool mb_showExitView = false;

  static void describe(bp::TypeBuilder<WebViewController>& t);

  /// \name Calls of the game
  ///@{
  void ShowToastMessage(const std::string& text);
  void FBShare(const std::string& link);
  void LoadDummyMoreGamesView(const std::string& link);
  void LoadDummyExitView(const std::string& link);
  void showMoreGamesView(const std::string& link, const std::string& packageId);
  void showExitView(const std::string& link, const std::string& packageId);
  void hideWebView();
  /// The back key handed over by the game: a showing view closes, otherwise the exit view
  /// opens with the prepared exit link.
  void BackPressedAction();
  ///@}

  /// \name Call-backs of the view
  ///@{
  void OpenLink(std::string str);
  void ExitApp(std::string str);
  void hideWebViewCallback(std::string str);
  ///@}

  /// \name Buttons of the desktop panel
  ///@{
  /// Opens the link on show in the browser.
  void OpenShownLink();
  void QuitClick();
  ///@}

  const std::string& preparedMoreGamesLink() const { return moreGamesLink_; }
  const std::string& preparedExitLink() const { return exitLink_; }
  /// The link of the view on screen ("" when none).
  const std::string& shownLink() const { return shownLink_; }

 protected:
  void awake() override;

 private:
  void showPanel(const std::string& title, const std::string& link, bool exitView);
  std::string moreGamesLink_;
  std::string exitLink_;
  std::string shownLink_;
};
