#include "game/gameplay/autopilot/level_autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/gear_toggles_ui.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/path_indicator.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "game/gameplay/player_manager.h"

namespace bp::autopilot {
namespace {

/// Seconds the car stands before it is judged where it stopped.
constexpr double kSettleSeconds = 0.25;
/// The verdict comes a second after P; a little more for the frame it lands in.
constexpr double kVerdictSeconds = 1.3;
/// Frames a gear key is left alone after a press, so the selector has shown the gear.
constexpr int kKeyCooldownFrames = 8;
/// Movers are looked for this far along the stretch ahead (metres), with this much room around
/// the car (metres), at the times the car can be at each place: driving no slower than this
/// (m/s), looked up this often (seconds).
constexpr double kMoverAheadMetres = 10.0;
constexpr double kMoverClearance_m = 0.3;
constexpr double kMoverSlowMps = 2.0;
constexpr double kMoverSampleSeconds = 0.2;
/// Braking the car stops with when held (m/s²), and the speed it counts as standing at (km/h).
constexpr double kHoldDecel = 3.0;
constexpr double kHoldStandingKmh = 0.5;
/// Backing off from what the car stands against: this far (metres), for no longer than this
/// (seconds), on this much gas.
constexpr double kBackOffMetres = 0.8;
constexpr double kBackOffSeconds = 3.0;
constexpr float kBackOffPedal = 0.4f;

}  // namespace

float stickFor(float value) {
  const float a = std::min(1.0f, std::abs(value));
  if (a < 0.002f) return 0.0f;
  const float raw = Input::kStickDeadZone + (1.0f - Input::kStickDeadZone) * a;
  const float q = std::round(std::min(1.0f, raw) * 1000.0f) / 1000.0f;
  return value < 0 ? -q : q;
}

LevelAutopilot::LevelAutopilot(Engine& engine, DriverSettings settings)
    : engine_(engine), settings_(settings) {}

double LevelAutopilot::now() const {
  return engine_.time().unscaledTime;
}

bool LevelAutopilot::inPlay() const {
  return StaticVariables::of(engine_).enum_GameState == e_GameState::Gameplay;
}

bool LevelAutopilot::moverAhead(double speedKmh) const {
  const double v = std::abs(speedKmh) / 3.6;
  // The car covers the stretch ahead no faster than its cruise and no slower than a start from
  // standing averages; a mover's place is looked up at every time in between.
  const double fast = std::max({v, settings_.cruiseKmh / 3.6, 0.5});
  const double stopAt = v * v / (2.0 * kHoldDecel) + 0.3;
  std::vector<std::vector<planning::OrientedBox>> later;  // by kMoverSampleSeconds
  for (double t = 0.0; t <= kMoverAheadMetres / kMoverSlowMps + 1e-9; t += kMoverSampleSeconds) {
    std::vector<planning::OrientedBox> all;
    for (const Mover& m : movers_)
      for (const planning::OrientedBox& b : m.boxesIn(t))
        all.push_back(b);
    later.push_back(std::move(all));
  }
  for (const auto& [s, pose] : driver_->ahead(kMoverAheadMetres, 0.5)) {
    const planning::OrientedBox body = planning::footprintAt(body_->shape, pose, kMoverClearance_m);
    const auto first = static_cast<size_t>(s / fast / kMoverSampleSeconds);
    const auto last = std::min(
        later.size() - 1, static_cast<size_t>(std::ceil(s / kMoverSlowMps / kMoverSampleSeconds)));
    for (size_t k = first; k <= last; ++k)
      for (const planning::OrientedBox& b : later[k])
        if (planning::overlaps(b, body)) return s >= stopAt;
  }
  return false;
}

void LevelAutopilot::stamp(const std::string& line) {
  // Fed at the first frame that starts at or after this time: the frame about to run.
  const double t = std::floor(now() * 10000.0) / 10000.0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f ", t);
  script_.push_back(buf + line);
}

void LevelAutopilot::give(float steer, float pedal) {
  const float x = stickFor(steer), y = stickFor(pedal);
  if (x == stickX_ && y == stickY_) return;
  char buf[48];
  std::snprintf(buf, sizeof buf, "stick %.3f %.3f", x, y);
  // The values as a script line carries them, so a replay feeds the very same numbers.
  stickX_ = std::strtof(buf + 6, nullptr);
  stickY_ = std::strtof(std::strchr(buf + 6, ' ') + 1, nullptr);
  if (Input* in = engine_.service<Input>()) {
    in->injectAxis("Horizontal", stickX_);
    in->injectAxis("Vertical", stickY_);
  }
  stamp(buf);
}

void LevelAutopilot::key(const char* name) {
  Input* in = engine_.service<Input>();
  if (!in || keyCooldown_ > 0) return;
  in->injectKey(keyFromName(name), true);
  stamp(std::string("key ") + name + " down");
  keyDown_ = name;
  keyCooldown_ = kKeyCooldownFrames;
}

void LevelAutopilot::fail(std::string why) {
  failure_ = std::move(why);
  phase_ = Phase::Failed;
  give(0.0f, 0.0f);
}

bool LevelAutopilot::plan() {
  GameManager* gm = GameManager::staticscript.get();
  GameObject* car = gm ? gm->currentCar() : nullptr;
  if (!gm || !car || !gm->script_levelData) {
    fail("reading the level: no level controller, car or level data");
    return false;
  }
  std::string error;
  if (!body_) {
    body_ = carBodyOf(*car, error,
                      gm->currentTrailerBody ? &gm->currentTrailerBody->gameObject() : nullptr);
    if (!body_) {
      fail("reading the car: " + error);
      return false;
    }
  }
  if (!layout_) {
    std::vector<const GameObject*> ignore{car};
    if (gm->currentTrailerBody) ignore.push_back(&gm->currentTrailerBody->gameObject());
    movers_ = readMovers(gm->script_levelData->gameObject());
    for (const Mover& m : movers_)
      ignore.push_back(m.target);
    layout_ = readLevelLayout(gm->script_levelData->gameObject(), *body_, ignore, error);
    if (!layout_) {
      fail("reading the level: " + error);
      return false;
    }
    parkingsLeft_ = gm->mi_numberOfParkings;
  }
  // The indicators passed are the ones no longer active; the route goes on from the first
  // still lit.
  size_t firstGate = layout_->route.size();
  if (const PathIndicator* route = PathIndicator::staticscript.get()) {
    for (size_t i = 0; i < layout_->route.size(); ++i) {
      bool lit = false;
      for (const PathIndicatorTrigger* t : route->script_pathArray)
        if (t && t->gameObject().name() == layout_->route[i].name && t->gameObject().activeSelf())
          lit = true;
      if (lit) {
        firstGate = i;
        break;
      }
    }
  }
  const planning::Pose from = rearAxlePose(*body_, car->transform());
  const RoutePlan route = planRoute(*layout_, *body_, from, firstGate, static_cast<size_t>(bay_));
  planMs_ += route.planMs();
  if (plans_ == 0) firstPlanMs_ = route.planMs();
  ++plans_;
  if (plansThisBay_ > 0) ++replans_;
  ++plansThisBay_;
  if (!route.ok()) {
    // Stood against something after straying: straight away from it, then a new plan.
    const bool startBlocked =
        !route.legs.empty() && route.legs.back().plan.status == planning::PlanStatus::StartBlocked;
    if (startBlocked && plans_ > 1 && plansThisBay_ < kMaxPlansPerBay) {
      backOffReverse_ = !driver_ || driver_->gear() == planning::Gear::Forward;
      backOffFrom_ = from;
      backOffStopping_ = false;
      phase_ = Phase::BackingOff;
      phaseSince_ = now();
      return false;
    }
    fail("planning " + route.failure);
    return false;
  }
  driver_.emplace(route.stretches(), *body_, settings_);
  phase_ = Phase::Driving;
  phaseSince_ = now();
  return true;
}

void LevelAutopilot::beforeFrame() {
  Input* in = engine_.service<Input>();
  if (!keyDown_.empty() && in) {
    in->injectKey(keyFromName(keyDown_), false);
    stamp("key " + keyDown_ + " up");
    keyDown_.clear();
  }
  if (keyCooldown_ > 0) --keyCooldown_;
  if (phase_ == Phase::Won || phase_ == Phase::Failed) return;
  const e_GameState state = StaticVariables::of(engine_).enum_GameState;
  if (state == e_GameState::LevelFail) {
    fail(
        "driving: the level failed (car at " +
        (GameManager::staticscript && GameManager::staticscript->currentCar()
             ? std::to_string(GameManager::staticscript->currentCar()->transform().position().x) +
                   ", " +
                   std::to_string(GameManager::staticscript->currentCar()->transform().position().z)
             : std::string("?")) +
        ")");
    return;
  }
  if (state == e_GameState::LevelComplete) {
    phase_ = Phase::Won;
    wonAt_ = now();
    give(0.0f, 0.0f);
    return;
  }
  GameManager* gm = GameManager::staticscript.get();
  CarController* controller = gm ? gm->currentCarController : nullptr;
  GameObject* car = gm ? gm->currentCar() : nullptr;

  switch (phase_) {
    case Phase::WaitingForPlay:
      if (!inPlay() || !controller || !car) return;
      playStart_ = now();
      plan();
      return;
    case Phase::Driving: {
      if (!controller || !car) return fail("driving: the car is gone");
      const planning::Pose pose = rearAxlePose(*body_, car->transform());
      const GearTogglesUI* selector = GearTogglesUI::Instance.get();
      const int shown = selector ? selector->Gearval : (controller->reverseGear ? 2 : 0);
      const SelectedGear gear = shown == 2   ? SelectedGear::Reverse
                                : shown == 1 ? SelectedGear::Park
                                             : SelectedGear::Drive;
      const DriverCommand cmd = driver_->step(pose, controller->speedKmh, gear);
      if (cmd.shift == DriverCommand::Shift::Reverse) key("R");
      if (cmd.shift == DriverCommand::Shift::Drive) key("1");
      float pedal = cmd.pedal;
      if (cmd.shift == DriverCommand::Shift::None && !movers_.empty() &&
          moverAhead(controller->speedKmh))
        pedal = std::abs(controller->speedKmh) > kHoldStandingKmh ? -1.0f : 0.0f;
      give(cmd.steer, pedal);
      if (driver_->state() == PathDriver::State::OffPath) {
        if (plansThisBay_ >= kMaxPlansPerBay)
          return fail("driving to bay " + std::to_string(bay_) + ": off the path " +
                      std::to_string(plansThisBay_) + " times");
        plan();
      } else if (driver_->state() == PathDriver::State::Done) {
        phase_ = Phase::Settling;
        phaseSince_ = now();
      }
      return;
    }
    case Phase::BackingOff: {
      if (!controller || !car) return fail("driving: the car is gone");
      const planning::Pose pose = rearAxlePose(*body_, car->transform());
      const double speed = std::abs(controller->speedKmh);
      const GearTogglesUI* selector = GearTogglesUI::Instance.get();
      const int shown = selector ? selector->Gearval : (controller->reverseGear ? 2 : 0);
      const bool inGear = backOffReverse_ ? shown == 2 : shown == 0;
      const double moved = std::hypot(pose.x_m - backOffFrom_.x_m, pose.z_m - backOffFrom_.z_m);
      if (backOffStopping_ || moved >= kBackOffMetres || now() - phaseSince_ > kBackOffSeconds) {
        backOffStopping_ = true;
        if (speed > kHoldStandingKmh) return give(0.0f, -1.0f);
        give(0.0f, 0.0f);
        plan();
        return;
      }
      if (!inGear) {
        if (speed > kHoldStandingKmh) return give(0.0f, -0.5f);
        give(0.0f, 0.0f);
        key(backOffReverse_ ? "R" : "1");
        return;
      }
      give(0.0f, kBackOffPedal);
      return;
    }
    case Phase::Settling: {
      give(0.0f, 0.0f);
      if (now() - phaseSince_ < kSettleSeconds) return;
      PlayerManager* player = PlayerManager::staticscript.get();
      if (player && player->WouldBeAccepted()) {
        key("P");
        phase_ = Phase::Verdict;
        phaseSince_ = now();
        return;
      }
      if (plansThisBay_ >= kMaxPlansPerBay)
        return fail("parking in bay " + std::to_string(bay_) +
                    ": the parking check would refuse the car where it stopped, " +
                    std::to_string(plansThisBay_) + " plans tried");
      plan();
      return;
    }
    case Phase::Verdict: {
      if (gm && gm->mi_numberOfParkings < parkingsLeft_) {
        // Accepted with bays left: on to the next, in drive.
        parkingsLeft_ = gm->mi_numberOfParkings;
        ++bay_;
        plansThisBay_ = 0;
        plan();
        return;
      }
      if (now() - phaseSince_ < kVerdictSeconds) return;
      if (plansThisBay_ >= kMaxPlansPerBay)
        return fail("parking in bay " + std::to_string(bay_) + ": the verdict refused the car");
      plan();
      return;
    }
    case Phase::Won:
    case Phase::Failed:
      return;
  }
}

}  // namespace bp::autopilot
