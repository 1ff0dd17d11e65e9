/*
 * Drives three driving aids every frame: the green bay lines, the distance sensors with their
 * beeps, and the guide lines shown in reverse gear. update decides which aids are on and passes
 * that to one updater per aid; each updater also runs when its aid is off, because that is how it
 * hides or resets what it showed before. The live PlayerManager supplies the car, its probe points
 * and the active bay. The free functions hold the arithmetic for beeps, bars, colours and the
 * reversing path, and depend on no scene.
 */
#include "game/gameplay/parking_aids.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/player_settings.h"
#include "game/core/static_variables.h"
#include "game/gameplay/bay_paint.h"
#include "game/gameplay/player_manager.h"
#include "game/sound/sound_manager.h"

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
/// Sensor distance at which the beeps are quickest and every bar is lit (metres).
constexpr float kNearest = 0.3f;
constexpr float kSlowestBeep = 0.9f, kQuickestBeep = 0.1f;
/// Segments of each guide line, and the guide's colours by distance behind the car.
constexpr int kGuideSegments = 12;
constexpr int kGuideBars = 3;
const bp::Color kGuideNear{0.92f, 0.2f, 0.16f, 1.0f};
const bp::Color kGuideMid{1.0f, 0.8f, 0.15f, 1.0f};
const bp::Color kGuideFar{0.25f, 0.85f, 0.35f, 1.0f};
/// Half the spread of the sensor fan (degrees) and its rays.
constexpr float kFanHalfDeg = 35.0f;
// Over a spread of 70 degrees, five rays lie 17.5 degrees apart, with the middle one straight
// ahead.
constexpr int kFanRays = 5;
/// Height of the sensors above the car's base (metres).
constexpr float kSensorHeight = 0.45f;

const bp::Color& guideColor(float travel) {
  return travel < 1.0f ? kGuideNear : travel < 2.0f ? kGuideMid : kGuideFar;
}

}  // namespace

// A distance equal to the range means nothing was met, as sense returns the range in that case.
// With a range of 2.3 m, an obstacle at 1.3 m is halfway between the limits and gives 0.5 s.
std::optional<float> sensorBeepInterval(float distance, float range) {
  if (!(distance < range)) return std::nullopt;
  // The lower bound on the divisor keeps the division valid when the range is no larger than
  // kNearest.
  const float t = std::clamp((distance - kNearest) / std::max(range - kNearest, 1e-3f), 0.0f, 1.0f);
  return kQuickestBeep + (kSlowestBeep - kQuickestBeep) * t;
}

int sensorBarsLit(float distance, float range, int bars) {
  if (!(distance < range) || bars <= 0) return 0;
  const float t = std::clamp((range - distance) / std::max(range - kNearest, 1e-3f), 0.0f, 1.0f);
  // Rounded up and held to at least 1, so an obstacle just inside the range already lights a bar.
  // With a range of 2.3 m and 4 bars, 1.7 m gives 1.2 and lights 2.
  return std::clamp(static_cast<int>(std::ceil(t * static_cast<float>(bars))), 1, bars);
}

// The limits are fixed metres and do not scale with the sensor range. A distance exactly on a
// limit takes the nearer colour.
bp::Color sensorColor(float distance) {
  if (distance > 1.2f) return {0.25f, 0.85f, 0.35f, 1.0f};
  if (distance > 0.6f) return {1.0f, 0.78f, 0.15f, 1.0f};
  return {0.92f, 0.2f, 0.16f, 1.0f};
}

// Works in car-local coordinates: `travel` is the length of the arc driven backwards by the middle
// of the rear axle, and points farther from the turn's centre cover more ground.
bp::Vec3 reversedPoint(const bp::Vec3& from, float travel, float steerDeg, float wheelbase,
                       float rearAxleZ) {
  const float tanSteer = std::tan(steerDeg * kDegToRad);
  // Near zero steering the radius would grow without bound, so the path is treated as a straight
  // line.
  if (std::abs(tanSteer) < 1e-4f) return {from.x, from.y, from.z - travel};
  // The turn's centre stands on the rear axle's line, `radius` to the right (left when
  // negative); backing up turns every point of the car about it.
  const float radius = wheelbase / tanSteer;
  // A left turn makes radius and angle both negative, which mirrors the path without a separate
  // case. At 45 degrees with a wheelbase of 2.6 m the radius is 2.6; after a quarter turn the
  // axle's middle ends 2.6 m to the right and 2.6 m behind.
  const float angle = travel / radius;
  const float c = std::cos(angle), s = std::sin(angle);
  const float x = from.x - radius, z = from.z - rearAxleZ;
  return {radius + x * c - z * s, from.y, rearAxleZ + x * s + z * c};
}

void ParkingAids::describe(bp::TypeBuilder<ParkingAids>& t) {
  t.field("mg_sensorPanel", &ParkingAids::mg_sensorPanel,
          "the HUD's sensor panel, shown while the sensors are on")
      .field("mImg_frontBars", &ParkingAids::mImg_frontBars, "front sensor bars, nearest last")
      .field("mImg_backBars", &ParkingAids::mImg_backBars, "back sensor bars, nearest last")
      .field("mtext_distance", &ParkingAids::mtext_distance, "distance to the nearest obstacle")
      .field("mf_sensorRange", &ParkingAids::mf_sensorRange, bp::unit::m,
             "how far the sensors reach")
      .field("mf_guideLength", &ParkingAids::mf_guideLength, bp::unit::m,
             "how far behind the car the guide lines reach");
}

void ParkingAids::awake() {
  // A reading equal to the range stands for "nothing near" until the first sensing.
  front_ = back_ = mf_sensorRange;
  makeGuide();
}

void ParkingAids::makeGuide() {
  guideRoot_ = &scene().createObject("ReverseGuide");
  auto piece = [&](int k) {
    bp::GameObject& o = scene().createObject(fmt::format("Piece{}", k), guideRoot_);
    auto* mr = o.addComponent<bp::MeshRenderer>();
    mr->mesh = bp::MeshShape::Box;
    // updateGuide divides by this size when it scales a piece, so its x and z must not be zero.
    mr->size = {0.1f, 0.01f, 1.0f};
    mr->unlit = true;
    mr->castShadows = false;
    mr->receiveShadows = false;
    guide_.push_back(mr);
  };
  // 27 pieces in a fixed order: 12 for the left line, 12 for the right, then 3 cross bars.
  // updateGuide walks the list in this order, so both loops must change together.
  for (int k = 0; k < 2 * kGuideSegments + kGuideBars; ++k)
    piece(k);
  guideRoot_->setActive(false);
}

// The guide may already be gone when its scene is torn down, hence the alive check.
// updateGreen(false) also takes the accepted colour off the bay that had it.
void ParkingAids::onDisable() {
  if (guideRoot_ && scene().alive(guideRoot_)) guideRoot_->setActive(false);
  updateGreen(false);
}

bool ParkingAids::guideShown() const {
  return guideRoot_ && guideRoot_->activeSelf();
}

// The ends are from the last frame in which the guide was shown; they are not refreshed while it
// is hidden.
bp::Vec3 ParkingAids::guideEnd(bool right) const {
  return guideEnds_[right ? 1 : 0];
}

void ParkingAids::update() {
  // Unscaled time, so this clock keeps running while game time is slowed or stopped.
  clock_ += time().unscaledDeltaTime;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const bool playing = StaticVariables::of(*this).enum_GameState == e_GameState::Gameplay &&
                       PlayerManager::staticscript;
  // Without a Prefs service each aid counts as on during play. Outside play, or with no
  // PlayerManager, all three are off.
  auto on = [&](ParkingAid aid) {
    return playing && (!prefs || PlayerSettings::AidOn(*prefs, aid));
  };
  updateGreen(on(ParkingAid::GreenLines));
  updateSensors(on(ParkingAid::Sensors));
  updateGuide(on(ParkingAid::GuideLines));
}

void ParkingAids::updateGreen(bool on) {
  bp::GameObject* bay = on ? PlayerManager::activeBay() : nullptr;
  // The bay painted green last may be gone with its level; it is looked at only while alive.
  if (greenBay_ && greenBay_ != bay && scene().alive(greenBay_))
    if (auto* paint = greenBay_->getComponent<BayPaint>()) paint->SetAccepted(false);
  greenBay_ = bay;
  // A bay is found only when the aid is on, and that requires a live PlayerManager, so
  // staticscript needs no test of its own here.
  if (bay)
    if (auto* paint = bay->getComponent<BayPaint>())
      paint->SetAccepted(PlayerManager::staticscript->WouldBeAccepted());
}

// Returns the shortest hit of the fan, or the full range when no ray meets anything. The direction
// must not be vertical: its horizontal part is normalised without a check.
float ParkingAids::sense(const bp::Vec3& origin, const bp::Vec3& direction) const {
  const PlayerManager* pm = PlayerManager::staticscript.get();
  bp::QueryOptions q;
  q.maxDistance = mf_sensorRange;
  q.triggers = bp::QueryTriggers::Ignore;
  // The rays start at the car's own bumpers, so its body has to be left out or it could be
  // reported as the obstacle.
  q.ignoreBody = pm ? pm->gameObject().getComponent<bp::RigidBody>() : nullptr;
  const bp::Vec3 flat = glm::normalize(bp::Vec3(direction.x, 0.0f, direction.z));
  float nearest = mf_sensorRange;
  for (int k = 0; k < kFanRays; ++k) {
    const float deg = -kFanHalfDeg + 2.0f * kFanHalfDeg * static_cast<float>(k) / (kFanRays - 1);
    const bp::Vec3 ray = bp::angleAxis(deg, bp::Vec3(0, 1, 0)) * flat;
    bp::RaycastHit hit;
    if (bp::PhysicsWorld::of(scene()).raycast(origin, ray, hit, q))
      nearest = std::min(nearest, hit.distance);
  }
  return nearest;
}

// Bars light up from index 0. A null entry is skipped when colouring but still counts in the
// total, so the remaining bars keep their thresholds.
void ParkingAids::showBars(const std::vector<bp::Image*>& bars, float distance) {
  const int lit = sensorBarsLit(distance, mf_sensorRange, static_cast<int>(bars.size()));
  const bp::Color color = sensorColor(distance);
  for (size_t i = 0; i < bars.size(); ++i)
    if (bars[i]) bars[i]->color = static_cast<int>(i) < lit ? color : kBarOff;
}

void ParkingAids::updateSensors(bool on) {
  bp::setActive(mg_sensorPanel, on);
  PlayerManager* pm = PlayerManager::staticscript.get();
  if (!on || !pm) {
    // The huge value makes the first beep sound at once when an obstacle next comes into range,
    // instead of after a full interval.
    sinceBeep_ = 1e9f;
    return;
  }
  // The bumpers' middles at the height of a low wall or a kerbed barrier.
  const CarProbe probe = pm->probe();
  const bp::Vec3 forward = pm->transform().forward();
  auto low = [&](const bp::Vec3& p) {
    return bp::Vec3(p.x, pm->transform().position().y + kSensorHeight, p.z);
  };
  front_ = sense(low(probe.origin[static_cast<int>(BaySide::Front)]), forward);
  back_ = sense(low(probe.origin[static_cast<int>(BaySide::Back)]), -forward);
  showBars(mImg_frontBars, front_);
  showBars(mImg_backBars, back_);

  const bp::CarController* car = pm->script_carController;
  const bool parked = !car || car->neutralGear;
  // Only the side the car would drive towards is announced. In neutral the distance is set to the
  // range, which empties the text and silences the beep while the bars of both ends stay live.
  const float towards = parked ? mf_sensorRange : car->reverseGear ? back_ : front_;
  if (mtext_distance)
    mtext_distance->text =
        towards < mf_sensorRange ? fmt::format("{:.1f} m", towards) : std::string();
  const auto interval = sensorBeepInterval(towards, mf_sensorRange);
  if (!interval) {
    sinceBeep_ = 1e9f;
    return;
  }
  // Counted in scaled time, so beeping halts with the game. The interval is worked out afresh each
  // frame, and closing in therefore shortens a wait already under way.
  sinceBeep_ += time().deltaTime;
  if (sinceBeep_ < *interval) return;
  sinceBeep_ = 0.0f;
  beepTimes_.push_back(clock_);
  // Nearer obstacles beep higher: up a fifth at the nearest.
  const float nearness = 1.0f - std::clamp(towards / mf_sensorRange, 0.0f, 1.0f);
  // Pitch rises linearly with nearness: with a range of 2 m, an obstacle at 1 m gives 1.25.
  if (SoundManager::staticscript) SoundManager::staticscript->SensorBeep(1.0f + 0.5f * nearness);
}

void ParkingAids::updateGuide(bool on) {
  PlayerManager* pm = PlayerManager::staticscript.get();
  const bp::CarController* car = pm ? pm->script_carController : nullptr;
  const bool show = on && car && car->reverseGear && !car->neutralGear;
  if (guideRoot_) guideRoot_->setActive(show);
  if (!show) return;
  // The car's rear axle, wheelbase and track from its wheels (car-local).
  const bp::Transform& body = pm->transform();
  float frontZ = 0.0f, rearZ = 0.0f, half = 0.8f, groundY = body.position().y;
  int fronts = 0, rears = 0;
  const auto wheels = car->wheels();
  for (size_t i = 0; i < wheels.size(); ++i) {
    const bp::Vec3 local = body.inverseTransformPoint(wheels[i]->transform().position());
    // Relies on the order of the wheel list: the first two are taken as the front axle and the
    // rest as the rear.
    if (i < 2) {
      frontZ += local.z;
      ++fronts;
    } else {
      rearZ += local.z;
      ++rears;
      half = std::max(half, std::abs(local.x));
      // The last rear wheel sets the ground height: its centre less the radius and half the
      // suspension travel.
      groundY = wheels[i]->transform().position().y - wheels[i]->radius -
                wheels[i]->suspensionDistance * 0.5f;
    }
  }
  if (fronts) frontZ /= static_cast<float>(fronts);
  if (rears) rearZ /= static_cast<float>(rears);
  // At least 1 m, so missing or oddly placed wheels cannot give reversedPoint a radius of zero.
  const float wheelbase = std::max(frontZ - rearZ, 1.0f);
  const float tail = body.inverseTransformPoint(pm->probe().origin[1]).z;
  const float steer = car->steerAngle();
  // Raised by 2 cm to keep the thin pieces from sinking into the ground surface.
  const float y = groundY + 0.02f;
  // Every point gets the same height, so the guide stays level when the body pitches or rolls.
  auto world = [&](const bp::Vec3& local) {
    bp::Vec3 w = body.transformPoint(local);
    w.y = y;
    return w;
  };
  auto place = [&](bp::MeshRenderer* mr, const bp::Vec3& a, const bp::Vec3& b, float width,
                   const bp::Color& color) {
    const bp::Vec3 d = b - a;
    const float len = std::max(glm::length(d), 0.01f);
    mr->transform().setPositionAndRotation((a + b) * 0.5f, bp::lookRotation(d / len));
    // Scale is the wanted size over the mesh's own size, stretching one shared box shape to any
    // segment.
    mr->transform().setLocalScale({width / mr->size.x, 1.0f, len / mr->size.z});
    mr->material().setColor("_Color", color);
  };
  int k = 0;
  for (int side = 0; side < 2; ++side) {
    const bp::Vec3 corner(side == 0 ? -half : half, 0.0f, tail);
    for (int i = 0; i < kGuideSegments; ++i) {
      // With a guide length of 3 m each segment covers 0.25 m; segment 4 starts at 1 m and is the
      // first in the middle colour.
      const float s0 = mf_guideLength * static_cast<float>(i) / kGuideSegments;
      const float s1 = mf_guideLength * static_cast<float>(i + 1) / kGuideSegments;
      place(guide_[k++], world(reversedPoint(corner, s0, steer, wheelbase, rearZ)),
            world(reversedPoint(corner, s1, steer, wheelbase, rearZ)), 0.1f, guideColor(s0));
    }
    guideEnds_[side] = world(reversedPoint(corner, mf_guideLength, steer, wheelbase, rearZ));
  }
  for (int b = 1; b <= kGuideBars; ++b) {
    const float s = mf_guideLength * static_cast<float>(b) / kGuideBars;
    // The small step back gives a bar lying exactly on a colour limit the colour of the stretch
    // that ends there: at 1 m it is still the near colour.
    place(guide_[k++], world(reversedPoint({-half, 0.0f, tail}, s, steer, wheelbase, rearZ)),
          world(reversedPoint({half, 0.0f, tail}, s, steer, wheelbase, rearZ)), 0.08f,
          guideColor(s - 0.01f));
  }
}
