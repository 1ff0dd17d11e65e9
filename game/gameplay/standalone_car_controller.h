// StandaloneCarController: a self-contained four-wheel car controller on a rigid body and four
// wheel colliders, without the vehicle package: keyboard and gamepad axes on desktop, four
// on-screen pedal images on touch devices, a speed cap, engine pitch by gear band and a small
// readout of speed and gear.
//
// On the car body's object, beside its Rigidbody. Every physics step, in this order: the tyre
// models follow their wheels; the speed is measured (mph) and above the caps the body's
// velocity shrinks by 1 % per step; the pedals are shown or hidden; then touches (mobileInput)
// or axes drive the wheels; finally the engine pitch and gear band follow the speed. The pitch
// goes to the AudioSource on the car when there is one and is readable as enginePitch. The
// readout texts ("MPH: 12", "Gear: 2" / "Gear: R") are rebuilt every frame into speedLabel and
// gearLabel, and into the optional Text components speedReadout and gearReadout.
//
// Scene data names it "CarControlCS" (its registered type; `baypark types` shows both names).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace bp {
class AudioSource;
class RigidBody;
}  // namespace bp

class StandaloneCarController : public bp::Component {
 public:
  /// Metres per second to miles per hour.
  static constexpr float kMsToMph = 2.2369363f;

  /// 0 front left, 1 front right, 2 and 3 rear.
  std::vector<bp::WheelCollider*> wheels = std::vector<bp::WheelCollider*>(4, nullptr);
  /// The visible wheel models, same order.
  std::vector<bp::GameObject*> tires = std::vector<bp::GameObject*>(4, nullptr);
  /// Centre of mass given to the body at start-up (local metres).
  bp::Vec3 centerOfGravity{0};
  /// Found at start-up by object name: "GasPedal", "BrakePedal", "LeftPedal", "RightPedal".
  bp::Image* gasPedal = nullptr;
  bp::Image* brakePedal = nullptr;
  bp::Image* leftPedal = nullptr;
  bp::Image* rightPedal = nullptr;
  /// Motor torque at full throttle (N·m).
  float maxTorque = 1000.0f;
  /// Reverse speed cap (mph).
  float maxReverseSpeed = 50.0f;
  /// Brake torque of the handbrake (N·m).
  float handBrakeTorque = 500.0f;
  /// Steering angle at full lock (degrees).
  float maxSteer = 25.0f;
  /// Forward speed cap (mph).
  float maxSpeed = 150.0f;
  /// True: touch pedals; false: axes.
  bool mobileInput = false;
  /// Upper speed of each gear band (mph), ascending.
  std::vector<float> GearRatio;
  /// Touch state: -1, 0 or 1.
  int throttleInput = 0;
  int steerInput = 0;
  bool reversing = false;
  /// Speed of the body (mph).
  float currentSpeed = 0.0f;
  /// Gear band shown.
  int gear = 0;
  /// Optional Text components that show the readout.
  bp::Text* speedReadout = nullptr;
  bp::Text* gearReadout = nullptr;

  /// Engine pitch by gear band (also set on the car's AudioSource when there is one).
  float enginePitch = 1.0f;
  /// The readout lines, rebuilt every frame.
  std::string speedLabel = "MPH: 0";
  std::string gearLabel = "Gear: 0";

  static void describe(bp::TypeBuilder<StandaloneCarController>& t) {
    t.field("wheels", &StandaloneCarController::wheels,
            "the four wheel colliders: front left, front right, rear left, rear right")
        .field("tires", &StandaloneCarController::tires,
               "visible wheel models, same order, turned with their wheels")
        .field("centerOfGravity", &StandaloneCarController::centerOfGravity, bp::unit::m,
               "centre of mass given to the body at start, in the car's local space")
        .field("maxTorque", &StandaloneCarController::maxTorque, bp::unit::N_m,
               "motor torque at full throttle")
        .field("maxReverseSpeed", &StandaloneCarController::maxReverseSpeed, bp::unit::mph,
               "reverse speed cap")
        .field("handBrakeTorque", &StandaloneCarController::handBrakeTorque, bp::unit::N_m,
               "brake torque of the handbrake")
        .field("maxSteer", &StandaloneCarController::maxSteer, bp::unit::deg,
               "steering angle at full lock")
        .field("maxSpeed", &StandaloneCarController::maxSpeed, bp::unit::mph, "forward speed cap")
        .field("mobileInput", &StandaloneCarController::mobileInput,
               "true: on-screen pedals; false: keyboard and gamepad")
        .field("GearRatio", &StandaloneCarController::GearRatio, bp::unit::mph,
               "top speed of each gear band, ascending (engine pitch and the gear readout)")
        .field("speedReadout", &StandaloneCarController::speedReadout,
               "text that shows \"MPH: \" and the speed; optional")
        .field("gearReadout", &StandaloneCarController::gearReadout,
               "text that shows \"Gear: \" and the band; optional");
  }

  /// The readout of `mph`: "MPH: " and the speed rounded to the nearest whole number, halves
  /// to even.
  static std::string speedText(float mph);
  /// "Gear: " and the band, or "Gear: R" while reversing.
  static std::string gearText(int gear, bool reversing);
  /// Walks the bands for `speed`; leaves pitch and band as they are below the first entry.
  static void pitchForSpeed(const std::vector<float>& bands, float speed, float& pitch, int& band);

 protected:
  void start() override;
  void fixedUpdate() override;
  void update() override;

 private:
  void driveByTouch();
  void driveByAxes();
  bp::RigidBody* body_ = nullptr;
  bp::AudioSource* audio_ = nullptr;
};

/// Registers StandaloneCarController under its name.
void registerCarControlTypes(bp::TypeRegistry& types);
