// MenuAdPage: the full-screen promotion shown once per run over the menu, for example for
// another game of the studio. The configuration reader hands it the downloaded image
// (SetMenuAdTexture); the boot sequence opens it on the first arrival in the menu
// (Open, which shows it AdManager::menuAdDelay seconds later). The image fades in over 1 s of
// real time (a paused game does not hold it) and can be tapped at once: it opens
// AdManager::MenuAdLinkTo (http, https and store links only) and closes the page. The close
// button grows in after 2.5 s and cannot be pressed before.
//
// Lives on the boot scene's keep-alive canvas; the component's object stays active and
// `mg_page` shows and hides. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/framework_hooks.h"

class MenuAdPage : public bp::Component, public MenuPromotion {
 public:
  static inline bp::LiveInstance<MenuAdPage> instance;
  MenuAdPage() {
    instance.bind(this, bp::LiveFrom::Created);
    MenuPromotion::bindLive(this, bp::LiveFrom::Created);
  }

  /// The page (scrim, image and close button), hidden at creation.
  bp::GameObject* mg_page = nullptr;
  /// The object whose Image shows the promotion; tapping it opens the link.
  bp::GameObject* MenuAdImg = nullptr;
  bp::GameObject* CloseBtn = nullptr;

  static void describe(bp::TypeBuilder<MenuAdPage>& t);

  void SetMenuAdTexture() override;
  void Open() override;
  void showMenuAd();
  void MenuAdClick();
  void Close();
  bool IsShowing() const;

 protected:
  void awake() override;

 private:
  void allowClose();
};
