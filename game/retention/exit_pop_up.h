// ExitPopUp: what the back key (Escape on desktop) does on the menu page.
//
// Online, or while one of the bridge's views shows, and with an exit link configured, the key
// goes to the bridge (WebViewController::BackPressedAction): a showing more-games or exit view
// closes, otherwise the exit view opens. Otherwise the key toggles the game's own exit panel,
// whose Yes quits and No closes it. The menu page's BackKeyAction calls BackKeyPressed; the
// back key on every other screen goes back one screen (BackButtonScript). Lives in the menu
// scene. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

class ExitPopUp : public bp::Component {
 public:
  static inline bp::LiveInstance<ExitPopUp> instance;
  ExitPopUp() { instance.bind(this); }

  /// The game's exit panel (hidden at creation), its card and its two buttons.
  bp::GameObject* ExitInNoNet = nullptr;
  bp::GameObject* PopUp = nullptr;
  bp::GameObject* YesBtn = nullptr;
  bp::GameObject* NoBtn = nullptr;
  /// True while the game's exit panel is open.
  bool isNativeExtiOpened = false;

  static void describe(bp::TypeBuilder<ExitPopUp>& t);

  /// The back key on the menu page.
  void BackKeyPressed();
  /// Quits the game.
  void YesClick();
  /// Closes the exit panel.
  void NoClick();

 protected:
  void awake() override;

 private:
  void showPanel();
};
