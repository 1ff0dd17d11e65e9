// WelcomeGiftPage: the one-time gift of the very first launch. The boot sequence opens it
// instead of the menu; the panel drops in from 1000 units above with a spring, the player
// claims AdManager::WelcomeGiftReward coins (credited silently, no pop-up), and closing hands
// control back to the boot sequence, which opens the menu.
//
// Lives on the boot scene's keep-alive canvas. The component's object stays active (its live
// instance stays valid); `mg_page` is what shows and hides. Main thread only.
#pragma once

#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/framework_hooks.h"

namespace bp {
class Text;
class Button;
}  // namespace bp

class WelcomeGiftPage : public bp::Component, public WelcomeGiftOffer {
 public:
  static inline bp::LiveInstance<WelcomeGiftPage> instance;
  WelcomeGiftPage() {
    instance.bind(this);
    WelcomeGiftOffer::bindLive(this);
  }

  /// The page (scrim and card), hidden at creation.
  bp::GameObject* mg_page = nullptr;
  /// The panel that flies in.
  bp::GameObject* PopUp = nullptr;
  /// The claim button.
  bp::Button* ClaimBtn = nullptr;
  /// Description text (scene content; not changed by code).
  bp::Text* Desc = nullptr;

  static void describe(bp::TypeBuilder<WelcomeGiftPage>& t);

  void Open() override;
  bool IsShowing() const override;
  /// Credits the gift, locks the button and closes.
  void claimBtnClick();
  /// Hides the page and lets the boot sequence go on (AdManager::LoadFirstScene).
  void Close();

 protected:
  void awake() override;
};
