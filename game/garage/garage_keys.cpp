/*
 * Turns keys, stick and gamepad buttons into presses of named on-screen buttons, so input follows
 * the same path as a tap. Nothing is handled while another layer blocks the keys. stickSide_
 * carries the stick's side between frames, so a held stick changes the car once.
 */
#include "game/garage/garage_keys.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/pointer_driver.h"

void GarageKeys::update() {
  const bp::Input* in = engine().service<bp::Input>();
  // Under the buy question, an advert or a pop-up the keys belong to that.
  if (!in || bp::FocusNavigator::keysBlocked(gameObject())) return;
  using bp::Key;
  const float stick = in->getAxisRaw("Horizontal");
  const int side = stick > 0.5f ? 1 : stick < -0.5f ? -1 : 0;
  // Keys give their own down edge; only a stick that is not a key counts on its own edge.
  const bool keyRight = in->getKeyDown(Key::Right) || in->getKeyDown(Key::D);
  const bool keyLeft = in->getKeyDown(Key::Left) || in->getKeyDown(Key::A);
  // The stick is ignored while a direction key is held, so a key that also moves the axis does not
  // change the car twice.
  const bool keysHeld =
      in->getKey(Key::Right) || in->getKey(Key::D) || in->getKey(Key::Left) || in->getKey(Key::A);
  const bool stickRight = !keysHeld && side == 1 && stickSide_ != 1;
  const bool stickLeft = !keysHeld && side == -1 && stickSide_ != -1;
  // The side is stored even while keys are held, so an axis still deflected on release is not a
  // new push.
  stickSide_ = side;

  bp::Scene& s = scene();
  if (keyRight || stickRight) bp::ui::pressByName(s, "NextCar");
  if (keyLeft || stickLeft) bp::ui::pressByName(s, "PrevCar");
  if (in->getKeyDown(Key::Return) || in->padButtonDown(bp::PadButton::A)) {
    // Buying comes first; selecting is tried only when no buy button can be pressed.
    if (bp::ui::findPressable(s, "BuyCar"))
      bp::ui::pressByName(s, "BuyCar");
    else if (bp::ui::findPressable(s, "CarSelect"))
      bp::ui::pressByName(s, "CarSelect");
  }
  if (in->getKeyDown(Key::V) || in->padButtonDown(bp::PadButton::Y))
    for (int car = 1; car <= 9; ++car) {
      const std::string name = "watchvideotounlock" + std::to_string(car);
      // The first pressable button wins, and the break keeps one press from starting several
      // videos.
      if (bp::ui::findPressable(s, name)) {
        bp::ui::pressByName(s, name);
        break;
      }
    }
  if (in->backPressed() || in->padButtonDown(bp::PadButton::B)) bp::ui::pressByName(s, "Back");
}
