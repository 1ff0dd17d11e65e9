// CarController: the vehicle package's car, driven through four WheelColliders.
//
// Put it on the car's root object, beside its RigidBody; the wheels are WheelColliders on child
// objects and the visible tyre models are placed from them every physics step. Each fixed
// update the controller reads its inputs (from bp::Input when readInput is set, else from the
// input fields game code writes), runs the automatic gearbox and the engine's torque curve and
// sets the wheels' torques and steering.
//
// Made for parking: below holdSpeedKmh with no throttle the wheels hold the car (in any gear,
// neutral included), so it neither creeps on the flat nor slides on a slope; at low speed the
// full steering lock is available and it shrinks with speed. The throttle ramps in: held, it
// reaches full over throttleRampSeconds, so a tap moves the car a little; a hold drives it at
// its parking speed (parkingSpeedKmh forward, parkingReverseSpeedKmh in reverse), where the
// drive torque fades out instead of cutting off, so the speed stays level. Every speed of the
// tuning is km/h (impacts too); torques are N·m, angles degrees (`baypark types` lists them).
//
// canControl false: no input reaches the car; it brakes to a stop and holds there.
// repairNow true: damage is cleared every step while it is set.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/wheel_collider.h"

namespace bp {

class RigidBody;
class Transform;
class WheelCollider;

enum class DriveWheels { Front, Rear, All };

class CarController : public Component, public CollisionListener {
 public:
  // Wheels, front left, front right, rear left, rear right; models in the same order.
  WheelCollider* wheelFL = nullptr;
  WheelCollider* wheelFR = nullptr;
  WheelCollider* wheelRL = nullptr;
  WheelCollider* wheelRR = nullptr;
  std::vector<Transform*> wheelModels;
  DriveWheels drive = DriveWheels::Rear;
  /// Wheels of a towed trailer: they brake with the car.
  std::vector<WheelCollider*> trailerWheels;

  // Engine and gearbox.
  /// Engine torque (N·m) by rpm, points (rpm, torque) in rising rpm.
  std::vector<Vec2> torqueCurve{{1000, 180}, {3000, 240}, {5000, 220}, {6500, 160}};
  float idleRpm = 900.0f;
  float maxRpm = 6500.0f;
  std::vector<float> gearRatios{3.6f, 2.2f, 1.5f, 1.1f, 0.9f};
  float reverseRatio = 3.4f;
  float finalDrive = 3.9f;
  float shiftUpRpm = 5600.0f;
  float shiftDownRpm = 2400.0f;
  float topSpeedKmh = 180.0f;
  float reverseTopSpeedKmh = 25.0f;

  // Parking feel (the game's cars set these; the defaults leave the throttle and the speed as
  // the pedal and the top speeds give them).
  /// Throttle given at once when the pedal goes down (0..1); it rises from there.
  float throttleBite = 1.0f;
  /// Seconds a held throttle takes to rise from the bite to full (0: at once).
  float throttleRampSeconds = 0.0f;
  /// Seconds a released throttle takes to fall from full to nothing (0: at once).
  float throttleReleaseSeconds = 0.0f;
  /// Brake torque per driven wheel while the car rolls in gear without throttle (N·m): the
  /// car slows when the pedal is let go instead of coasting on.
  float engineBrakeTorque = 0.0f;
  /// Forward speed the car holds with the throttle down (km/h; 0: only topSpeedKmh caps).
  float parkingSpeedKmh = 0.0f;
  /// Backward speed the car holds with the throttle down in reverse (km/h; 0: only
  /// reverseTopSpeedKmh caps).
  float parkingReverseSpeedKmh = 0.0f;

  // Steering.
  /// Steering lock at low speed (degrees).
  float maxSteerAngle = 35.0f;
  /// Lock left at highSpeedSteerAtKmh and above.
  float highSpeedSteerAngle = 8.0f;
  float highSpeedSteerAtKmh = 120.0f;
  /// How fast the wheels turn toward the wanted angle (degrees per second).
  float steerSpeed = 150.0f;
  /// Seconds a held steering key takes to bring the wanted steering from straight to full lock.
  float keySteerRampSeconds = 0.35f;
  /// Seconds the wanted steering takes from full lock back to straight once the key is let go.
  float keySteerReleaseSeconds = 0.25f;

  // Brakes.
  /// Brake torque per wheel at full brake (N·m).
  float brakeTorque = 2500.0f;
  /// Rear-wheel torque per unit of handbrake input (N·m).
  float handbrakeTorque = 3000.0f;
  /// Holding torque per wheel when stopped without throttle (N·m).
  float holdBrakeTorque = 2500.0f;
  /// Below this speed and without throttle the car is held (km/h).
  float holdSpeedKmh = 1.44f;

  // Damage.
  /// Impacts faster than this along the contact normal add damage (km/h).
  float damageSpeedKmh = 10.8f;
  /// Damage per km/h of impact above damageSpeedKmh.
  float damagePerKmh = 5.0f / 3.6f;
  float maxDamage = 100.0f;

  // Inputs. Throttle and brake 0..1, steering -1..1 (positive right), handbrake >= 0 (the car
  // reset holds it at 1000000).
  bool readInput = true;
  float throttleInput = 0.0f;
  float brakeInput = 0.0f;
  float steerInput = 0.0f;
  float handbrakeInput = 0.0f;
  /// Handbrake held by game code (the continue holds 1000000 for a second); applies on top of
  /// the player's handbrake and is not overwritten by readInput.
  float handbrakeHold = 0.0f;
  bool canControl = true;
  bool repairNow = false;

  // State (read-only for game code).
  /// Forward gear index 0.. (0 is first); meaningless in reverse or neutral.
  int currentGear = 0;
  bool reverseGear = false;
  bool neutralGear = false;
  float engineRpm = 0.0f;
  /// Throttle the engine gets after the ramp (0..1).
  float appliedThrottle = 0.0f;
  /// Signed speed along the car's forward (km/h).
  float speedKmh = 0.0f;
  float damage = 0.0f;

  static void describe(TypeBuilder<CarController>& t) {
    using namespace unit;
    t.field("wheelFL", &CarController::wheelFL, "front left wheel")
        .field("wheelFR", &CarController::wheelFR, "front right wheel")
        .field("wheelRL", &CarController::wheelRL, "rear left wheel")
        .field("wheelRR", &CarController::wheelRR, "rear right wheel")
        .field("wheelModels", &CarController::wheelModels, "tyre models placed from the wheels")
        .field("drive", &CarController::drive, "driven wheels")
        .field("trailerWheels", &CarController::trailerWheels, "wheels that brake with the car")
        .field("torqueCurve", &CarController::torqueCurve, "engine torque: (rpm, N·m) by rpm")
        .field("idleRpm", &CarController::idleRpm, rpm, "engine rpm at rest")
        .field("maxRpm", &CarController::maxRpm, rpm, "engine rpm limit")
        .field("gearRatios", &CarController::gearRatios, "forward gear ratios, first gear first")
        .field("reverseRatio", &CarController::reverseRatio, "reverse gear ratio")
        .field("finalDrive", &CarController::finalDrive, "final drive ratio")
        .field("shiftUpRpm", &CarController::shiftUpRpm, rpm, "rpm of an automatic up-shift")
        .field("shiftDownRpm", &CarController::shiftDownRpm, rpm, "rpm of an automatic down-shift")
        .field("topSpeedKmh", &CarController::topSpeedKmh, kmh, "forward top speed")
        .field("reverseTopSpeedKmh", &CarController::reverseTopSpeedKmh, kmh,
               "top speed in reverse")
        .field("throttleBite", &CarController::throttleBite, fraction,
               "throttle given at once when the pedal goes down")
        .field("throttleRampSeconds", &CarController::throttleRampSeconds, s,
               "time a held throttle takes from the bite to full (0: at once)")
        .field("throttleReleaseSeconds", &CarController::throttleReleaseSeconds, s,
               "time a released throttle takes to fall to nothing (0: at once)")
        .field("engineBrakeTorque", &CarController::engineBrakeTorque, N_m,
               "brake per driven wheel when rolling in gear without throttle")
        .field("parkingSpeedKmh", &CarController::parkingSpeedKmh, kmh,
               "forward speed a held throttle keeps (0: only the top speed caps)")
        .field("parkingReverseSpeedKmh", &CarController::parkingReverseSpeedKmh, kmh,
               "reverse speed a held throttle keeps (0: only the top speed caps)")
        .field("maxSteerAngle", &CarController::maxSteerAngle, deg, "steering lock at low speed")
        .field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle, deg,
               "steering lock at highSpeedSteerAtKmh and above")
        .field("highSpeedSteerAtKmh", &CarController::highSpeedSteerAtKmh, kmh,
               "speed from which the lock is highSpeedSteerAngle")
        .field("steerSpeed", &CarController::steerSpeed, deg_per_s,
               "how fast the wheels turn toward the wanted angle")
        .field("keySteerRampSeconds", &CarController::keySteerRampSeconds, s,
               "time a held steering key takes from straight to full lock (0: at once)")
        .field("keySteerReleaseSeconds", &CarController::keySteerReleaseSeconds, s,
               "time the steering takes back to straight once the key is let go (0: at once)")
        .field("brakeTorque", &CarController::brakeTorque, N_m, "brake per wheel at full brake")
        .field("handbrakeTorque", &CarController::handbrakeTorque, N_m,
               "rear-wheel brake per unit of handbrake")
        .field("holdBrakeTorque", &CarController::holdBrakeTorque, N_m,
               "brake per wheel that holds a stopped car")
        .field("holdSpeedKmh", &CarController::holdSpeedKmh, kmh,
               "below this, without throttle, the car is held")
        .field("damageSpeedKmh", &CarController::damageSpeedKmh, kmh,
               "impacts faster than this along the contact normal add damage")
        .field("damagePerKmh", &CarController::damagePerKmh,
               "damage per km/h of impact above damageSpeedKmh")
        .field("maxDamage", &CarController::maxDamage, "damage at which it stops rising")
        .field("readInput", &CarController::readInput, "drive from the player's input")
        .field("canControl", &CarController::canControl, "false: brake to a stop and hold")
        .op("ShiftToFirstGear", &CarController::shiftToFirstGear)
        .op("ShiftToReverse", &CarController::shiftToReverse)
        .op("ShiftToNeutral", &CarController::shiftToNeutral)
        .op("Repair", &CarController::repair)
        .op("SetCanControl", &CarController::setCanControl);
  }

  // Gears. Shifting while moving is allowed; the brakes do the rest.
  /// First forward gear, out of neutral and reverse.
  void shiftToFirstGear();
  /// Reverse, out of neutral.
  void shiftToReverse();
  /// Neutral: the engine no longer drives the wheels.
  void shiftToNeutral();
  /// Clears the damage at once.
  void repair() { damage = 0.0f; }
  void setCanControl(bool on) { canControl = on; }

  /// The car's body (found at awake).
  RigidBody* body() const { return body_; }
  /// Wheels in FL, FR, RL, RR order (null entries skipped).
  std::vector<WheelCollider*> wheels() const;
  /// Speed of the body (m/s, always >= 0).
  float speed() const;
  /// Engine torque (N·m) at `rpm` from the curve.
  float engineTorqueAt(float rpm) const;
  /// Speed the throttle drives the car up to in the current gear (km/h, >= 0): the smaller of
  /// the parking speed and the top speed.
  float speedCapKmh() const;
  /// Steering lock (degrees) at `speedKmh`.
  float steerLockAt(float speedKmh) const;
  /// Steering angle of the car's centre line (degrees); the front wheels follow it with
  /// Ackermann geometry.
  float steerAngle() const { return steerAngle_; }
  /// Last impact that added damage (km/h along the normal), 0 if none.
  float lastImpactKmh() const { return lastImpact_; }
  /// Bumps of the body against anything faster than kBumpKmh along the normal, counted from
  /// the start (the crash sound plays one per new bump), and the last one's speed (km/h).
  int bumpCount() const { return bumps_; }
  float lastBumpKmh() const { return lastBump_; }
  static constexpr float kBumpKmh = 1.0f;
  /// Steps the steering keys' ramp toward `target` (-1..1: the keys or the stick, unsmoothed)
  /// over `dt` seconds and returns the steering it gives: toward a lock at
  /// keySteerRampSeconds per full lock, back toward straight (and through it to the other
  /// side) at keySteerReleaseSeconds. The car steps it itself while readInput is set.
  float rampKeySteer(float target, float dt);
  /// The steering the keys give now (-1..1).
  float keySteer() const { return keySteer_; }

  void onCollisionEnter(const Collision& c) override;

 protected:
  void awake() override;
  void fixedUpdate() override;

 private:
  // The phases of one physics step (fixedUpdate), in order.
  /// The driver's pedals and wheel this step, each in its range; all off but the brake while
  /// the car cannot be controlled.
  struct Pedals {
    float throttle = 0, brake = 0, steer = 0, handbrake = 0;
  };
  Pedals readPedals(float dt);
  /// The wheels the engine turns (front, rear or all four, those that exist).
  std::vector<WheelCollider*> drivenWheels() const;
  /// Engine speed from the driven wheels and a gear change past the shift points; returns the
  /// gear's ratio.
  float shiftGears(const std::vector<WheelCollider*>& driven);
  /// appliedThrottle toward `throttle`: up over throttleRampSeconds, down over
  /// throttleReleaseSeconds.
  void rampThrottle(float throttle, float dt);
  /// Torque at each driven wheel (N·m), faded out below the speed cap, cut at the rev limit.
  float driveTorque(float ratio, size_t drivenCount) const;
  /// Brake torques (N·m): the pedal on every wheel, the handbrake on the rear, the hold when
  /// stopped without throttle, engine braking while coasting.
  struct Brakes {
    float pedal = 0, hold = 0, engine = 0, hand = 0;
  };
  Brakes brakeTorques(const Pedals& in, float forwardSpeed) const;
  /// The centre line's steering angle toward the wheel's, at steerSpeed.
  void steerTowards(float steer, float dt);
  /// Torques and Ackermann steering angles onto the wheels and the trailer's wheels.
  void applyToWheels(const std::vector<WheelCollider*>& driven, float wheelTorque,
                     const Brakes& brakes);
  /// The visible tyres at their wheels' poses.
  void poseTyres();

  RigidBody* body_ = nullptr;
  float steerAngle_ = 0.0f;
  float lastImpact_ = 0.0f;
  int bumps_ = 0;
  float lastBump_ = 0.0f;
  float keySteer_ = 0.0f;
  float wheelbase_ = 0.0f;  // metres, measured at the first step
  float flX_ = 0.0f, frX_ = 0.0f;
};

}  // namespace bp

BP_ENUM_NAMES(bp::DriveWheels, {"Front", 0}, {"Rear", 1}, {"All", 2});
