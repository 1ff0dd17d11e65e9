/*
 * Turns a car's tuning into four figures and then into bar fills relative to the other cars in the
 * list. statBarsOf gathers one CarFigures per object through carFigures, and statBarsAcross finds
 * each figure's range before it fills any bar. Because fills are relative, adding or retuning one
 * car can change the bars of the others. Entries keep their positions throughout, including those
 * without figures.
 */
#include "game/garage/car_stats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/vehicle/car_controller.h"

namespace {

constexpr float kGravity = 9.81f;
// Dividing km/h by 3.6 gives m/s, so the target is about 8.33 m/s.
constexpr float kThirtyKmh = 30.0f / 3.6f;

// Only the y values of the curve points count. An empty curve gives 0, and the timing loop then
// runs to its limit.
float peakTorque(const bp::CarController& c) {
  float peak = 0.0f;
  for (const bp::Vec2& p : c.torqueCurve)
    peak = std::max(peak, p.y);
  return peak;
}

/// Fill of `value` between the list's `worst` and `best` (either order).
float spread(float value, float worst, float best) {
  // Equal ends would divide by zero below, so a figure without any real range fills the bar.
  if (std::abs(best - worst) < 1e-6f) return 1.0f;
  // The formula also works when lower is better: worst 6, best 4 and value 5 give t = 0.5 and a
  // fill of 0.15 + 0.85 × 0.5 = 0.575.
  const float t = std::clamp((value - worst) / (best - worst), 0.0f, 1.0f);
  return kStatBarFloor + (1.0f - kStatBarFloor) * t;
}

}  // namespace

CarFigures carFigures(const bp::GameObject& car) {
  CarFigures f;
  const auto* c = car.getComponent<bp::CarController>();
  if (!c) return f;
  const auto* body = car.getComponent<bp::RigidBody>();
  // Mass and radius are divisors, so missing or non-positive values are replaced by positive
  // defaults.
  const float mass = body && body->mass > 0.0f ? body->mass : 1.0f;
  const float radius = c->wheelFL && c->wheelFL->radius > 0.0f ? c->wheelFL->radius : 0.35f;
  f.known = true;
  f.topSpeedKmh = c->topSpeedKmh;
  // Torque over radius is the force at one wheel, times four wheels. A torque of 1200, radius 0.3
  // and mass 1600 give 10 m/s².
  f.brakingMps2 = 4.0f * c->brakeTorque / radius / mass;
  float wheelbase = 2.6f;
  if (c->wheelFL && c->wheelRL)
    wheelbase = glm::length(c->wheelFL->gameObject().transform().position() -
                            c->wheelRL->gameObject().transform().position());
  // The clamp keeps the sine above zero. A lock of 30° with a 2.6 m wheelbase gives a radius of
  // 5.2 m.
  const float lock = std::clamp(c->maxSteerAngle, 1.0f, 89.0f) * 3.14159265f / 180.0f;
  f.turningRadiusM = wheelbase / std::sin(lock);
  const float firstGear = c->gearRatios.empty() ? 1.0f : c->gearRatios.front();
  const float drive = peakTorque(*c) * firstGear * c->finalDrive / radius;
  // Full throttle from a standstill: the throttle rises from its bite over the ramp, the engine
  // pulls in first gear and the driven wheels' grip caps the pull.
  const float share = c->drive == bp::DriveWheels::All ? 1.0f : 0.5f;
  // Both are accelerations: two driven wheels cap the pull at 4.905 m/s², which alone would need
  // about 1.7 s to reach the target.
  const float engine = drive / mass, grip = kGravity * share;
  const float bite = std::clamp(c->throttleBite, 0.0f, 1.0f);
  constexpr float kStep = 0.005f, kGiveUp = 60.0f;
  float t = 0.0f, v = 0.0f;
  // The time limit ends the loop for a car too weak to reach the target; it then scores about 60
  // s.
  while (v < kThirtyKmh && t < kGiveUp) {
    const float throttle = c->throttleRampSeconds > 0.0f
                               ? std::min(1.0f, bite + (1.0f - bite) * t / c->throttleRampSeconds)
                               : 1.0f;
    v += std::min(engine * throttle, grip) * kStep;
    t += kStep;
  }
  f.zeroTo30Seconds = t;
  return f;
}

std::vector<StatBars> statBarsAcross(const std::vector<CarFigures>& figures) {
  struct Range {
    // The inverted start values make the first car added set both ends.
    float lo = 1e9f, hi = -1e9f;
    void add(float v) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  } speed, brake, turn, time;
  for (const CarFigures& f : figures) {
    if (!f.known) continue;
    speed.add(f.topSpeedKmh);
    brake.add(f.brakingMps2);
    turn.add(f.turningRadiusM);
    time.add(f.zeroTo30Seconds);
  }
  std::vector<StatBars> bars(figures.size());
  for (size_t i = 0; i < figures.size(); ++i) {
    const CarFigures& f = figures[i];
    // A skipped car keeps its default bars at its own index, so later cars do not shift.
    if (!f.known) continue;
    // Higher speed and braking are better; a tighter circle and a shorter time too.
    bars[i] = {spread(f.topSpeedKmh, speed.lo, speed.hi), spread(f.brakingMps2, brake.lo, brake.hi),
               spread(f.turningRadiusM, turn.hi, turn.lo),
               spread(f.zeroTo30Seconds, time.hi, time.lo)};
  }
  return bars;
}

std::vector<StatBars> statBarsOf(const std::vector<bp::GameObject*>& cars) {
  std::vector<CarFigures> figures;
  figures.reserve(cars.size());
  for (const bp::GameObject* car : cars)
    figures.push_back(car ? carFigures(*car) : CarFigures{});
  return statBarsAcross(figures);
}
