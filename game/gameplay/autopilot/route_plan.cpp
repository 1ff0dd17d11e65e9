#include "game/gameplay/autopilot/route_plan.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace bp::autopilot {
namespace {

using planning::Pose;

/// The footprint's centre of a car whose rear axle is at `p`.
Pose centreOf(const Pose& p, const CarBody& car) {
  const double d = car.centre_m - car.rearAxle_m;
  return {p.x_m + d * std::cos(p.heading_rad), p.z_m + d * std::sin(p.heading_rad), p.heading_rad};
}

/// The rear axle of a car whose footprint's centre is at (x, z) facing `heading`.
Pose axleFor(double x, double z, double heading, const CarBody& car) {
  const double d = car.centre_m - car.rearAxle_m;
  return {x - d * std::cos(heading), z - d * std::sin(heading), heading};
}

RouteLeg planLeg(const RouteTarget& target, const Pose& from, const LevelLayout& layout,
                 const CarBody& car, const planning::PlannerSettings& settings) {
  planning::PlanRequest r;
  r.start = from;
  r.goal = target.goal;
  r.car = car.shape;
  r.world = layout.world;
  r.settings = settings;
  const auto t0 = std::chrono::steady_clock::now();
  RouteLeg leg{target, planning::planParking(r), 0.0};
  // A car nosed up to what stands at the end of its bay, or started beside a kerb, touches it
  // with the planner's margin: such a pose is tried again with the bare footprint (the steps
  // between still keep a little margin).
  if (leg.plan.status == planning::PlanStatus::GoalBlocked ||
      leg.plan.status == planning::PlanStatus::StartBlocked) {
    r.settings.clearance_m = std::min(settings.clearance_m, 0.02);
    leg.plan = planning::planParking(r);
  }
  leg.planMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return leg;
}

}  // namespace

Pose bayGoal(const LayoutBay& bay, const CarBody& car) {
  const BayFrame& f = bay.frame;
  // The middle between the markers' inner faces, which the frame's centre is offset from when
  // the bay's lines are not symmetric about it.
  double along = 0.5 * (f.edge[0] - f.edge[1]);
  const double across = 0.5 * (f.edge[3] - f.edge[2]);
  // A rig is centred as a whole: the car stands ahead of the middle by as much as the rig's
  // middle lies behind the car's.
  if (car.trailer) {
    const double front = car.centre_m + 0.5 * car.shape.length_m;
    along += car.centre_m - 0.5 * (front + car.rigRear_m);
  }
  const double x = f.centre.x + f.forward.x * along + f.right.x * across;
  const double z = f.centre.z + f.forward.z * along + f.right.z * across;
  return axleFor(x, z, std::atan2(f.forward.z, f.forward.x), car);
}

Pose gateGoal(const RouteGate& gate, const CarBody& car, const Pose& from, const Pose& next) {
  const double gx = gate.box.centreX_m, gz = gate.box.centreZ_m;
  // The way through an indicator is across its long side.
  const bool longAlongHeading = gate.box.halfLength_m > gate.box.halfWidth_m;
  const double through = gate.box.heading_rad + (longAlongHeading ? std::numbers::pi / 2 : 0.0);
  const Pose fromCentre = centreOf(from, car);
  double dx = gx - fromCentre.x_m, dz = gz - fromCentre.z_m;
  const double d1 = std::hypot(dx, dz);
  if (d1 > 1e-6) dx /= d1, dz /= d1;
  double nx = next.x_m - gx, nz = next.z_m - gz;
  const double d2 = std::hypot(nx, nz);
  if (d2 > 1e-6) nx /= d2, nz /= d2;
  const double wx = dx + nx, wz = dz + nz;
  const double heading =
      std::cos(through) * wx + std::sin(through) * wz >= 0 ? through : through + std::numbers::pi;
  return axleFor(gx, gz, planning::wrapAngle(heading), car);
}

std::vector<planning::PathStretch> RoutePlan::stretches() const {
  std::vector<planning::PathStretch> out;
  for (const RouteLeg& leg : legs) {
    if (!leg.plan.found()) break;
    for (const planning::PathStretch& s : leg.plan.stretches) {
      if (s.points.empty()) continue;
      if (!out.empty() && out.back().gear == s.gear) {
        planning::PathStretch& last = out.back();
        const double base = last.points.back().distance_m;
        const double first = s.points.front().distance_m;
        for (size_t i = 1; i < s.points.size(); ++i) {
          planning::PathPoint p = s.points[i];
          p.distance_m = base + (p.distance_m - first);
          last.points.push_back(p);
        }
        last.length_m += s.length_m;
      } else {
        out.push_back(s);
      }
    }
  }
  return out;
}

double RoutePlan::planMs() const {
  double ms = 0;
  for (const RouteLeg& l : legs)
    ms += l.planMs;
  return ms;
}

double RoutePlan::length_m() const {
  double m = 0;
  for (const RouteLeg& l : legs)
    m += l.plan.length_m;
  return m;
}

RoutePlan planRoute(const LevelLayout& layout, const CarBody& car, const Pose& from,
                    size_t firstGate, size_t bay, const planning::PlannerSettings& settings) {
  RoutePlan out;
  if (bay >= layout.bays.size()) {
    out.failure = "level \"" + layout.level + "\" has no bay " + std::to_string(bay);
    return out;
  }
  const Pose bayPose = bayGoal(layout.bays[bay], car);
  std::vector<RouteTarget> targets;
  Pose at = from;
  for (size_t i = firstGate; i < layout.route.size(); ++i) {
    const RouteGate& g = layout.route[i];
    const Pose next = i + 1 < layout.route.size() ? Pose{layout.route[i + 1].box.centreX_m,
                                                         layout.route[i + 1].box.centreZ_m}
                                                  : centreOf(bayPose, car);
    RouteTarget t{RouteTarget::Kind::Gate, static_cast<int>(i),
                  "indicator " + std::to_string(i) + " \"" + g.name + "\"",
                  gateGoal(g, car, at, next)};
    targets.push_back(t);
    at = t.goal;
  }
  targets.push_back({RouteTarget::Kind::Bay, static_cast<int>(bay),
                     "bay " + std::to_string(bay) + " \"" + layout.bays[bay].name + "\"", bayPose});
  at = from;
  for (const RouteTarget& t : targets) {
    RouteLeg leg = planLeg(t, at, layout, car, settings);
    if (!leg.plan.found() && t.kind == RouteTarget::Kind::Gate) {
      // An indicator can be driven through either way.
      RouteTarget turned = t;
      turned.goal = centreOf(t.goal, car);
      turned.goal = axleFor(turned.goal.x_m, turned.goal.z_m,
                            planning::wrapAngle(t.goal.heading_rad + std::numbers::pi), car);
      RouteLeg other = planLeg(turned, at, layout, car, settings);
      other.planMs += leg.planMs;
      if (other.plan.found()) leg = other;
    }
    const bool found = leg.plan.found();
    if (!found) out.failure = t.label + ": " + leg.plan.reason;
    at = leg.target.goal;
    out.legs.push_back(std::move(leg));
    if (!found) break;
  }
  return out;
}

}  // namespace bp::autopilot
