/*
 * Turns held touch controls and keys into car inputs and gear changes. Each fixed step samples the
 * touch controls, times the hold-to-shift, and then either takes the car over from its own
 * keyboard reading or hands it back; update handles the keys that act once per press. Gear changes
 * from both paths meet in selectGear. drivenCar_ and hadReadInput_ remember a takeover, so
 * giveBackKeyboard has to run before another car is taken and when the component is disabled.
 */
#include "game/hud/driving_controls.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/toggle.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/player_settings.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/gear_toggles_ui.h"
#include "game/hud/hold_button.h"
#include "game/hud/steering_wheel.h"
#include "game/hud/ui_handler.h"

namespace {

// A button that is hidden or disabled while pressed counts as released, even if it still reports
// being held.
bool held(const HoldButton* b) {
  return b && b->isActiveAndEnabled() && b->isHeld();
}

bool wheelHeld(const SteeringWheel* w) {
  return w && w->isActiveAndEnabled() && w->isHeld();
}

bool showing(const bp::Button* b) {
  return b && b->gameObject().activeInHierarchy();
}

}  // namespace

void DrivingControls::describe(bp::TypeBuilder<DrivingControls>& t) {
  t.field("mg_gas", &DrivingControls::mg_gas, "gas pedal (held: throttle)")
      .field("mg_brake", &DrivingControls::mg_brake, "brake pedal (held: brake)")
      .field("mg_steerLeft", &DrivingControls::mg_steerLeft,
             "steer-left button (held: full lock left)")
      .field("mg_steerRight", &DrivingControls::mg_steerRight,
             "steer-right button (held: full lock right)")
      .field("mg_steeringWheel", &DrivingControls::mg_steeringWheel,
             "on-screen wheel shown instead of the two steering buttons when the player chose it "
             "in settings")
      .field("mt_gearToggles", &DrivingControls::mt_gearToggles,
             "gear toggles by gear number: drive (\"0\"), park (\"1\"), reverse (\"2\")")
      .field("mg_resetButton", &DrivingControls::mg_resetButton,
             "free reset button, pressed by Backspace when it shows")
      .field("mg_videoResetButton", &DrivingControls::mg_videoResetButton,
             "reset-by-video button, pressed by Backspace when it shows")
      .field("mg_keyCaptions", &DrivingControls::mg_keyCaptions,
             "key captions beside the buttons, shown on the desktop")
      .op("ResetCar", &DrivingControls::ResetCar)
      .op("VideoResetCar", &DrivingControls::VideoResetCar);
}

DriveInputs DrivingControls::touchInputs() const {
  DriveInputs in;
  in.throttle = held(mg_gas) ? 1.0f : 0.0f;
  in.brake = held(mg_brake) ? 1.0f : 0.0f;
  // Left and right held together cancel out: 1 - 1 = 0.
  in.steer = (held(mg_steerRight) ? 1.0f : 0.0f) - (held(mg_steerLeft) ? 1.0f : 0.0f);
  // A held wheel replaces the buttons' value, even when it stands at zero.
  if (wheelHeld(mg_steeringWheel)) in.steer = mg_steeringWheel->steer();
  return in;
}

// Asked separately because inputs of zero do not mean that nothing is held: both steering buttons
// together, or a wheel held straight, give steer 0 and still count as touch.
bool DrivingControls::anyTouchHeld() const {
  return held(mg_gas) || held(mg_brake) || held(mg_steerLeft) || held(mg_steerRight) ||
         wheelHeld(mg_steeringWheel);
}

bp::CarController* DrivingControls::car() const {
  return GameManager::staticscript ? GameManager::staticscript->currentCarController : nullptr;
}

void DrivingControls::ResetCar() {
  if (GameManager::staticscript) GameManager::staticscript->ResetCarPOsition();
}

void DrivingControls::VideoResetCar() {
  if (GameManager::staticscript) GameManager::staticscript->ResetCarOnVideo();
}

// ---- Gear selector --------------------------------------------------------------------------

void DrivingControls::awake() {
  for (bp::Toggle* t : mt_gearToggles) {
    if (!t) continue;
    const int id = t->onValueChanged.addListener([this, t](bool on) {
      // Undone only when no gear is left on; a toggle that goes off while another is on stays off.
      if (!on && !anyGearOn()) t->setIsOn(true, /*notify=*/false);
    });
    // The listener captures this component, so its id is kept for onDestroy to remove it.
    gearListeners_.emplace_back(t, id);
  }
}

void DrivingControls::start() {
#if defined(__ANDROID__)
  // A phone has no keys to show.
  for (bp::GameObject* caption : mg_keyCaptions)
    if (caption) caption->setActive(false);
#endif
  // The steering control the player chose on the settings page: the wheel or the two buttons.
  if (!mg_steeringWheel) return;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Without a preference store the two buttons are used. Wheel and buttons get opposite states, so
  // they do not compete for the steering.
  const bool wheel = prefs && PlayerSettings::Steering(*prefs) == SteeringControl::Wheel;
  mg_steeringWheel->gameObject().setActive(wheel);
  if (mg_steerLeft) mg_steerLeft->gameObject().setActive(!wheel);
  if (mg_steerRight) mg_steerRight->gameObject().setActive(!wheel);
}

void DrivingControls::onDestroy() {
  for (auto& [t, id] : gearListeners_)
    t->onValueChanged.removeListener(id);
  gearListeners_.clear();
}

bool DrivingControls::anyGearOn() const {
  return std::any_of(mt_gearToggles.begin(), mt_gearToggles.end(),
                     [](const bp::Toggle* t) { return t && t->isOn; });
}

// ---- Touch -------------------------------------------------------------------------------------

void DrivingControls::fixedUpdate() {
  // Looked up again on each step, since the game manager's current car can change or be absent.
  bp::CarController* c = car();
  // An advert or a pop-up over the level takes the keys: the car holds still under it (and a
  // finger cannot reach the controls through it).
  const bool covered = bp::FocusNavigator::keysBlocked(gameObject());
  const DriveInputs touch = covered ? DriveInputs{} : touchInputs();
  // Nothing shifts by holding under a cover.
  shiftByHolding(covered ? nullptr : c, touch, time().fixedDeltaTime);
  // A covered level goes on to the takeover even with nothing held. Handing the car back here
  // would let it read the keyboard itself under the cover; taken over, it is given zeros instead.
  if (!c || (!covered && !anyTouchHeld())) {
    giveBackKeyboard();
    return;
  }
  // The car's own setting is saved only when the takeover begins. Saving it on each step would
  // store the false written here, and the keyboard would not come back afterwards.
  if (drivenCar_ != c) {
    giveBackKeyboard();
    drivenCar_ = c;
    hadReadInput_ = c->readInput;
    c->readInput = false;
  }
  // The keyboard keeps working beside the touch controls, read as the car reads it.
  float v = 0.0f, h = 0.0f;
  bool jump = false;
  const bp::Input* in = engine().service<bp::Input>();
  if (in && !covered) {
    v = in->getAxis("Vertical");
    h = in->getAxisRaw("Horizontal");
    jump = in->getButton("Jump");
  }
  const float keySteer = c->rampKeySteer(h, time().fixedDeltaTime);
  // The stronger source wins, and the sign of the axis picks the pedal: v = 0.6 with no pedal held
  // gives throttle 0.6 and brake 0, while v = -0.4 gives throttle 0 and brake 0.4.
  c->throttleInput = std::max(touch.throttle, std::max(0.0f, v));
  c->brakeInput = std::max(touch.brake, std::max(0.0f, -v));
  // Touch steering replaces the keys instead of adding to them; at zero, the keys steer.
  c->steerInput = touch.steer != 0.0f ? touch.steer : keySteer;
  c->handbrakeInput = jump ? 1.0f : 0.0f;
}

void DrivingControls::shiftByHolding(bp::CarController* c, const DriveInputs& touch, float dt) {
  const UIHandler* hud = gameObject().getComponent<UIHandler>();
  const bool playing = hud && hud->mg_playArea && hud->mg_playArea->activeInHierarchy();
  const GearTogglesUI* selector = GearTogglesUI::Instance.get();
  // If one of these conditions fails, both timers are cleared, so time held before a pause or
  // under a cover does not count towards a later shift.
  if (!c || !c->canControl || !playing || !selector) {
    brakeHeldStanding_ = gasHeldStanding_ = 0.0f;
    return;
  }
  const bp::Input* in = engine().service<bp::Input>();
  const float v = in ? in->getAxisRaw("Vertical") : 0.0f;
  const bool brake = touch.brake > 0.0f || v < -0.5f;
  const bool gas = touch.throttle > 0.0f || v > 0.5f;
  const bool standing = std::abs(c->speedKmh) < kStandingKmh;
  const int gear = selector->Gearval;
  // A timer grows only while its whole condition holds and otherwise falls back to zero. At a step
  // of 0.02 s, the 0.4 s take about 20 steps in a row. Reverse is left out because it is already
  // the target.
  brakeHeldStanding_ = brake && !gas && standing && gear != 2 ? brakeHeldStanding_ + dt : 0.0f;
  // Limited to park, because in drive and reverse the gas moves the car in the gear already
  // chosen.
  gasHeldStanding_ = gas && !brake && standing && gear == 1 ? gasHeldStanding_ + dt : 0.0f;
  if (brakeHeldStanding_ >= kHoldToShiftSeconds) {
    // Cleared before shifting, so if the selector refuses the gear, the next attempt needs another
    // full hold.
    brakeHeldStanding_ = 0.0f;
    selectGear(2);
  } else if (gasHeldStanding_ >= kHoldToShiftSeconds) {
    gasHeldStanding_ = 0.0f;
    selectGear(0);
  }
}

void DrivingControls::giveBackKeyboard() {
  // Makes repeated calls harmless: without a takeover there is nothing to restore.
  if (!drivenCar_) return;
  // Restores what was saved, not simply true, because the car may not have been reading the
  // keyboard before. The inputs are then zeroed so that the last pedal and steering values do not
  // linger.
  drivenCar_->readInput = hadReadInput_;
  drivenCar_->throttleInput = 0.0f;
  drivenCar_->brakeInput = 0.0f;
  drivenCar_->steerInput = 0.0f;
  drivenCar_ = nullptr;
}

void DrivingControls::onDisable() {
  // Without this, a component disabled during a touch would leave the car ignoring its keyboard.
  giveBackKeyboard();
}

// ---- Keys
// -----------------------------------------------------------------------------------------

void DrivingControls::update() {
  handleKeys();
}

void DrivingControls::handleKeys() {
  const bp::Input* in = engine().service<bp::Input>();
  const UIHandler* hud = gameObject().getComponent<UIHandler>();
  if (!in || !hud || bp::FocusNavigator::keysBlocked(gameObject())) return;
  const bool playing = hud->mg_playArea && hud->mg_playArea->activeInHierarchy();
  using bp::PadButton;
  // P selects park (the park check), so only Escape (or the pad's Start) pauses and resumes.
  const bool pauseKey = in->getKeyDown(bp::Key::Escape) || in->padButtonDown(PadButton::Start);
  // With the driving controls hidden, resuming is the only key action; the return keeps gear and
  // reset keys from working behind the pause page.
  if (!playing) {
    if (hud->isPaused() && pauseKey) route("Resume");
    return;
  }
  // A gamepad: the d-pad's up and down shift to drive and reverse, X parks, Back resets the car
  // (the stick drives, A is the handbrake, Y cycles the camera).
  const bool shift = in->getKey(bp::Key::LeftShift);
  // D needs Shift here because D alone steers.
  if (in->getKeyDown(bp::Key::Num1) || (shift && in->getKeyDown(bp::Key::D)) ||
      in->padButtonDown(PadButton::DPadUp))
    selectGear(0);
  if (in->getKeyDown(bp::Key::Num2) || in->getKeyDown(bp::Key::P) ||
      in->padButtonDown(PadButton::X))
    selectGear(1);
  if (in->getKeyDown(bp::Key::Num3) || in->getKeyDown(bp::Key::R) ||
      in->padButtonDown(PadButton::DPadDown))
    selectGear(2);
  if (in->getKeyDown(bp::Key::Backspace) || in->padButtonDown(PadButton::Back)) {
    // One press clicks at most one button, and the free reset goes first if both show.
    if (showing(mg_resetButton))
      mg_resetButton->click();
    else if (showing(mg_videoResetButton))
      mg_videoResetButton->click();
  }
  // Reached only during play, so the press that resumes the game cannot pause it again in the same
  // call.
  if (pauseKey) route("Pause");
}

// Shared by the keys and the hold-to-shift. A gear number without a toggle, or a toggle that
// cannot be used at the moment, leaves the gear as it is.
void DrivingControls::selectGear(int gear) {
  if (gear < 0 || gear >= static_cast<int>(mt_gearToggles.size())) return;
  bp::Toggle* t = mt_gearToggles[static_cast<size_t>(gear)];
  if (!t || !t->isInteractable()) return;
  // A key for the gear already shown applies it again: P pressed twice checks twice.
  if (t->isOn && GearTogglesUI::Instance)
    GearTogglesUI::Instance->SelectGear(gear);
  else
    t->setIsOn(true);
}

void DrivingControls::route(const char* name) {
  gameObject().sendMessage("InputRecieved", std::string(name));
}
