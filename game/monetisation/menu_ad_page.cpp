/*
 * Drives the promotion page through a delayed chain: Open() only schedules showMenuAd(), which
 * checks that the menu is still the active scene, shows mg_page, starts the fades and starts a
 * routine that ends in allowClose(). The texture travels separately: SetMenuAdTexture() copies the
 * sprite name from AdManager whenever the reader has it, so it must come before the page shows for
 * the picture to be there. Link and delay are read from AdManager at the moment they are used.
 */
#include "game/monetisation/menu_ad_page.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/device.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/monetisation/ad_manager.h"

namespace {
/// Seconds before the close button can be pressed.
constexpr float kCloseAfter = 2.5f;
}  // namespace

void MenuAdPage::describe(bp::TypeBuilder<MenuAdPage>& t) {
  t.field("mg_page", &MenuAdPage::mg_page,
          "the page (scrim, image, close button), hidden at "
          "creation")
      .field("MenuAdImg", &MenuAdPage::MenuAdImg,
             "object whose Image shows the promotion; a tap opens its link")
      .field("CloseBtn", &MenuAdPage::CloseBtn, "close button, usable 2.5 s after the page shows")
      .op("showMenuAd", &MenuAdPage::showMenuAd)
      .op("MenuAdClick", &MenuAdPage::MenuAdClick)
      .op("Close", &MenuAdPage::Close)
      .op("allowClose", &MenuAdPage::allowClose);
}

void MenuAdPage::awake() {
  bp::setActive(mg_page, false);
}

bool MenuAdPage::IsShowing() const {
  return mg_page && mg_page->activeSelf();
}

void MenuAdPage::SetMenuAdTexture() {
  if (!AdManager::instance || !MenuAdImg) return;
  if (auto* image = MenuAdImg->getComponent<bp::Image>())
    image->sprite = AdManager::instance->menuAdImg;
}

// The delay is clamped at zero, so a configured -3 shows the page without waiting; with no
// AdManager the page waits 1 s.
void MenuAdPage::Open() {
  const float delay = AdManager::instance ? AdManager::instance->menuAdDelay : 1.0f;
  invoke(&MenuAdPage::showMenuAd, std::max(0.0f, delay));
}

void MenuAdPage::showMenuAd() {
  // The menu may have moved on meanwhile (a first play goes straight into the tutorial): the
  // page waits for the next arrival in the menu instead of covering another screen.
  if (!engine().hasActiveScene() || engine().activeScene().buildIndex() != 1) {
    if (AdManager::instance) AdManager::instance->IsMenuAdOpened = false;
    return;
  }
  bp::setActive(mg_page, true);
  // Earlier tweens are stopped first so that none of them fights the new fade, which starts from
  // alpha 0.
  if (auto* image = MenuAdImg ? MenuAdImg->getComponent<bp::Image>() : nullptr) {
    bp::tween::stopAll(*MenuAdImg);
    image->color.a = 0.0f;
    bp::tween::fadeTo(*image, 1.0f, {.duration = 1.0f, .ignoreTimeScale = true});
  }
  if (CloseBtn) {
    bp::tween::stopAll(*CloseBtn);
    // Full size is restored before scaleFrom, because a stopped earlier growth could have left the
    // button small and the tween grows from zero to the scale it finds.
    CloseBtn->transform().setLocalScale({1, 1, 1});
    bp::tween::scaleFrom(*CloseBtn, {0, 0, 1},
                         {.duration = 0.4f,
                          .delay = kCloseAfter,
                          .ease = bp::Ease::Spring,
                          .axes = bp::Axes::XY,
                          .ignoreTimeScale = true});
    // Interaction is switched off separately from the scale; only allowClose() turns it back on,
    // when the same 2.5 s that delay the growth have passed.
    if (auto* button = CloseBtn->getComponent<bp::Button>()) button->setInteractable(false);
    // Real time, as the button's growth: a paused game does not hold it back.
    startRoutine([](MenuAdPage* self) -> bp::Routine {
      co_await bp::WaitForSecondsRealtime{kCloseAfter};
      self->allowClose();
    }(this));
  }
}

void MenuAdPage::allowClose() {
  if (auto* button = CloseBtn ? CloseBtn->getComponent<bp::Button>() : nullptr)
    button->setInteractable(true);
}

void MenuAdPage::MenuAdClick() {
  const std::string link = AdManager::instance ? AdManager::instance->MenuAdLinkTo : "";
  bp::log::info("MenuAdLink={}", link);
  if (auto* device = engine().service<bp::Device>()) device->openUrl(link);
  Close();
}

void MenuAdPage::Close() {
  bp::setActive(mg_page, false);
}
