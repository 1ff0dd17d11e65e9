/*
 * Plays a menu panel in and out with tweens and two timed routines. The hidden starting state is
 * set in awake, the title fades begin in start, and a delayed call then moves the buttons and
 * hands the car light to an endless loop. The exit is only a wait followed by hiding the object:
 * the pop-up objects and the background panel lengthen it but are never moved.
 */
#include "game/frontend/menu_pop_up_effects.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace {

void setAlpha(bp::Image* img, float a) {
  if (img) img->color.a = a;
}

}  // namespace

void MenuPopUpEffects::describe(bp::TypeBuilder<MenuPopUpEffects>& t) {
  t.field("BG_Panel", &MenuPopUpEffects::BG_Panel,
          "background panel; adds 0.35 s to the exit; optional")
      .field("PopUpObjects", &MenuPopUpEffects::PopUpObjects,
             "the panel's pop-up objects; each adds 0.05 s to the exit")
      .field("MenuButtons", &MenuPopUpEffects::MenuButtons,
             "buttons that rise into place one after another when the panel starts")
      .field("title", &MenuPopUpEffects::title,
             "title images; the first two fade in when the panel starts")
      .field("lightCar", &MenuPopUpEffects::lightCar,
             "light over the car that blinks while the panel is up")
      .op("ButtonsTwn", &MenuPopUpEffects::ButtonsTwn)
      .op("OnExitAnimation", &MenuPopUpEffects::OnExitAnimation)
      .op("OnPanelFade", &MenuPopUpEffects::OnPanelFade);
}

void MenuPopUpEffects::awake() {
  setAlpha(lightCar, 0.0f);
  // The bound of two must match the one in start: an image hidden here but not faded there would
  // stay invisible. Further images keep the alpha they came with.
  for (size_t i = 0; i < title.size() && i < 2; ++i)
    setAlpha(title[i], 0.0f);
}

void MenuPopUpEffects::start() {
  for (size_t i = 0; i < title.size() && i < 2; ++i)
    if (title[i]) bp::tween::fadeTo(*title[i], 1.0f, {.duration = kTitleFade});
  invoke(&MenuPopUpEffects::ButtonsTwn, kButtonsAfter);
}

void MenuPopUpEffects::ButtonsTwn() {
  for (size_t i = 0; i < MenuButtons.size(); ++i) {
    if (!MenuButtons[i]) continue;
    // The delay counts from this call, which start makes 0.6 s late: button 0 waits (0 + 1.2) x
    // 0.2 = 0.24 s and so moves 0.84 s after start. A null entry is skipped but keeps its place in
    // the rhythm.
    bp::tween::moveLocalTo(*MenuButtons[i], {0.0f, kButtonY, 0.0f},
                           {.duration = kButtonTime,
                            .delay = ButtonDelay(static_cast<int>(i)),
                            .ease = bp::Ease::OutBack,
                            .axes = bp::Axes::Y});
  }
  // The operation can be called again by name; without this stop a second loop would fade the same
  // light against the first.
  stopRoutine(blink_);
  if (lightCar) blink_ = startRoutine(Blink());
}

bp::Routine MenuPopUpEffects::Blink() {
  for (;;) {
    co_await bp::WaitForSeconds{kBlinkStep};
    if (lightCar) bp::tween::fadeTo(*lightCar, 1.0f, {.duration = kBlinkStep});
    // Covers the 1 s fade in and 1 s fully lit; a single step would start the fade out as soon as
    // the light is up.
    co_await bp::WaitForSeconds{kBlinkStep * 2.0f};
    if (lightCar) bp::tween::fadeTo(*lightCar, 0.0f, {.duration = kBlinkStep});
    co_await bp::WaitForSeconds{kBlinkStep};
  }
}

void MenuPopUpEffects::OnExitAnimation(float _delay) {
  startRoutine(Exit(_delay));
}

// Null entries count too, since only the list's size matters. With a delay of 0.2 s, four objects
// and a panel: 0.2 + 4 x 0.05 + 0.35 = 0.75 s.
bp::Routine MenuPopUpEffects::Exit(float delay) {
  co_await bp::WaitForSeconds{delay};
  for (size_t i = 0; i < PopUpObjects.size(); ++i)
    co_await bp::WaitForSeconds{kExitPerObject};
  if (BG_Panel) co_await bp::WaitForSeconds{kExitPanel};
  gameObject().setActive(false);
}
