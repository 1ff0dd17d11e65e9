// DrivingControls: what the player drives the car with during play — the touch pedals and
// steering buttons of the HUD, the gear selector's toggles, the reset buttons and pause, and
// their keyboard keys on desktop.
//
// Touch. Gas and brake are pedals (HoldButtons): held, they give full throttle or full brake;
// the gas drives the car in the selected gear (forward in D, backward in R). Steering is two
// hold buttons, left and right, giving full lock while held; the car turns its wheels toward it
// at its own steering speed, so a tap makes a small correction and a hold a full-lock turn.
// Buttons rather than a wheel: parking is driven almost all at full lock or straight, a thumb
// finds a big button without looking away from the car, and lifting it straightens the wheels;
// a wheel needs the thumb to hold an angle and would cover a corner of the view. Players who
// prefer a wheel choose it on the settings page (SteeringWheel replaces the two buttons).
// While no touch control is held the car reads the keyboard itself (CarController::readInput);
// while one is, this component drives the car's inputs, the keyboard still adding to them.
//
// Keys (while the driving controls are shown), each the one the button it stands for shows on
// the desktop: 1 (or Shift+D) drive, P (or 2) park, R (or 3) reverse — as a tap on the gear
// selector's toggle would, so the selector always shows the gear the keys chose; Backspace
// presses the reset button that is showing (free or by video); Escape pauses and resumes.
// Arrows / WASD and Space (handbrake) reach the car directly.
//
// Holding to shift. The brake (Down / S or the BRAKE pedal) held for kHoldToShiftSeconds with
// the car standing in drive or park selects reverse; the gas held as long standing in park
// selects drive. The shift goes through the selector, so the gear shown is the gear the car is
// in. Only while the car may be driven (the controls show and it is not stopped by the level).
// A gamepad: the d-pad's up and down select drive and reverse, X park, Y the reset, Start pauses
// and resumes; the stick and A (handbrake) reach the car directly. While an advert or a pop-up
// covers the level (FocusNavigator::keysBlocked) no key or touch control reaches the car: it gets
// no input at all.
//
// Gear selector: its toggle group lets a toggle switch off (allowSwitchOff) and this component
// turns a toggle tapped off straight back on, without an event, so one gear always shows. A
// group that forbids switching off would, when the hidden controls come back, switch on the
// first toggle to be re-enabled and report it — shifting the car and, for P, checking a parking
// nobody asked for.
//
// On the HUD's root object, so that it keeps listening while the controls are hidden. The car is
// GameManager's current car. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Button;
class CarController;
class Toggle;
}  // namespace bp
class HoldButton;
class SteeringWheel;

/// The inputs a car gets in one step (throttle and brake 0..1, steering -1..1).
struct DriveInputs {
  float throttle = 0.0f;
  float brake = 0.0f;
  float steer = 0.0f;
  float handbrake = 0.0f;
};

class DrivingControls : public bp::Component {
 public:
  HoldButton* mg_gas = nullptr;
  HoldButton* mg_brake = nullptr;
  HoldButton* mg_steerLeft = nullptr;
  HoldButton* mg_steerRight = nullptr;
  /// The on-screen steering wheel shown instead of the two steering buttons when the player
  /// chose it on the settings page (PlayerSettings::Steering, read when the level starts).
  SteeringWheel* mg_steeringWheel = nullptr;
  /// The gear selector's toggles by gear number: drive ("0"), park ("1"), reverse ("2").
  std::vector<bp::Toggle*> mt_gearToggles;
  /// The free reset button and the reset-by-video button (one of them shows).
  bp::Button* mg_resetButton = nullptr;
  bp::Button* mg_videoResetButton = nullptr;
  /// The key captions beside the buttons (shown on the desktop, where the keys are).
  std::vector<bp::GameObject*> mg_keyCaptions;

  /// Seconds the brake (or, in park, the gas) is held with the car standing before it shifts.
  static constexpr float kHoldToShiftSeconds = 0.4f;
  /// Below this speed the car counts as standing (km/h).
  static constexpr float kStandingKmh = 0.5f;

  static void describe(bp::TypeBuilder<DrivingControls>& t);

  /// The touch inputs of this frame: pedals and steering buttons held (nothing held: zeros).
  DriveInputs touchInputs() const;
  /// True while any touch control is held.
  bool anyTouchHeld() const;

  // ---- Button operations (the reset buttons' onClick) ---------------------------------------
  /// The free reset: the car back to the last reset point (GameManager::ResetCarPOsition).
  void ResetCar();
  /// The reset by video (GameManager::ResetCarOnVideo).
  void VideoResetCar();

 protected:
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  bp::CarController* car() const;
  void handleKeys();
  void selectGear(int gear);
  /// Counts how long the brake or the gas has been held with the car standing and shifts
  /// (see Holding to shift).
  void shiftByHolding(bp::CarController* c, const DriveInputs& touch, float dt);
  void giveBackKeyboard();
  /// Sends a button name to the router on this object, as the HUD's buttons do.
  void route(const char* name);
  bool anyGearOn() const;
  std::vector<std::pair<bp::Toggle*, int>> gearListeners_;
  bp::CarController* drivenCar_ = nullptr;
  bool hadReadInput_ = true;
  float brakeHeldStanding_ = 0.0f;
  float gasHeldStanding_ = 0.0f;
};
