#include "game/gameplay/autopilot/path_driver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bp::autopilot {
namespace {

using planning::Gear;
using planning::PathPoint;
using planning::Pose;

/// Standing: slower than this (km/h), as the gear controls count it.
constexpr double kStandingKmh = 0.4;

}  // namespace

PathDriver::PathDriver(std::vector<planning::PathStretch> stretches, const CarBody& car,
                       DriverSettings settings)
    : car_(car), s_(settings) {
  for (planning::PathStretch& st : stretches)
    if (st.points.size() >= 2) stretches_.push_back(std::move(st));
  if (stretches_.empty()) state_ = State::Done;
}

double PathDriver::remaining_m() const {
  if (state_ == State::Done) return 0.0;
  double left = leftOnStretch_;
  for (size_t i = stretch_ + 1; i < stretches_.size(); ++i)
    left += stretches_[i].points.back().distance_m - stretches_[i].points.front().distance_m;
  return left;
}

std::vector<std::pair<double, Pose>> PathDriver::ahead(double metres, double step) const {
  std::vector<std::pair<double, Pose>> out;
  if (state_ != State::Driving) return out;
  const std::vector<PathPoint>& pts = stretches_[stretch_].points;
  const double base = pts[std::min(index_, pts.size() - 1)].distance_m;
  double next = 0.0;
  for (size_t i = index_; i < pts.size(); ++i) {
    const double s = pts[i].distance_m - base;
    if (s > metres) break;
    if (s + 1e-9 < next) continue;
    out.emplace_back(s, pts[i].pose);
    next = s + step;
  }
  return out;
}

size_t PathDriver::locate(const Pose& axle) {
  const std::vector<PathPoint>& pts = stretches_[stretch_].points;
  const size_t from = index_ > 3 ? index_ - 3 : 0;
  const size_t to = std::min(pts.size() - 1, index_ + 80);
  double best = 1e18;
  size_t at = index_;
  for (size_t i = from; i <= to; ++i) {
    const double d = std::hypot(pts[i].pose.x_m - axle.x_m, pts[i].pose.z_m - axle.z_m);
    if (d < best) best = d, at = i;
  }
  offset_ = best;
  index_ = std::max(index_, at);
  return index_;
}

DriverCommand PathDriver::step(const Pose& axle, double speedKmh, SelectedGear gear) {
  DriverCommand cmd;
  if (state_ != State::Driving) return cmd;
  const planning::PathStretch& st = stretches_[stretch_];
  const bool reverse = st.gear == Gear::Reverse;
  const double speed = std::abs(speedKmh);

  // The right gear first, standing.
  if (gear != (reverse ? SelectedGear::Reverse : SelectedGear::Drive)) {
    if (speed > kStandingKmh)
      cmd.pedal = -0.5f;
    else
      cmd.shift = reverse ? DriverCommand::Shift::Reverse : DriverCommand::Shift::Drive;
    return cmd;
  }

  const size_t i = locate(axle);
  if (offset_ > s_.offPath_m) {
    state_ = State::OffPath;
    cmd.pedal = -1.0f;
    return cmd;
  }
  const std::vector<PathPoint>& pts = st.points;
  const Pose& end = pts.back().pose;
  const double sign = reverse ? -1.0 : 1.0;
  // How far the end still lies ahead along the way the car moves there.
  const double beyondEnd = sign * ((axle.x_m - end.x_m) * std::cos(end.heading_rad) +
                                   (axle.z_m - end.z_m) * std::sin(end.heading_rad));
  const double alongLeft = pts.back().distance_m - pts[i].distance_m;
  // Near the end the car's own place against the end's line counts (it may stand a little off
  // the path's last points); before, the distance along the path.
  leftOnStretch_ = alongLeft > 0.5 ? alongLeft : std::max(0.0, -beyondEnd);

  // Steering: the path's own curvature a little ahead (the wheels take a moment to turn), and
  // a correction of the sideways and heading errors against the nearest point; the errors'
  // signs swap in reverse, where the rear axle leads.
  const Pose ref = pts[i].pose;
  const double c = std::cos(ref.heading_rad), sn = std::sin(ref.heading_rad);
  const double lateral = -(axle.x_m - ref.x_m) * sn + (axle.z_m - ref.z_m) * c;
  const double headingErr = planning::wrapAngle(axle.heading_rad - ref.heading_rad);
  const double preview = s_.steerLagSeconds * speed / 3.6;
  const double ahead = pts[i].distance_m + preview;
  size_t k = i;
  while (k + 1 < pts.size() && pts[k].distance_m < ahead)
    ++k;
  const double feedForward = pts[k].curvature_per_m;
  const double curvature =
      feedForward - s_.lateralGain * lateral - (reverse ? -1.0 : 1.0) * s_.headingGain * headingErr;
  const double angle = std::atan(curvature * car_.wheelbase_m) * 180.0 / std::numbers::pi;
  const double lock = std::max(1.0, car_.lockAt(speed));
  // A positive steer turns right, which lowers the heading.
  cmd.steer = static_cast<float>(std::clamp(-angle / lock, -1.0, 1.0));

  // Stop at the end: brake, and once standing move on to the next stretch.
  const double brakeDist = 0.5 * std::pow(speed / 3.6, 2) / 4.0;
  if (stopping_ || leftOnStretch_ <= s_.stopTolerance_m + brakeDist) {
    stopping_ = true;
    if (speed > kStandingKmh) {
      cmd.pedal = -1.0f;
      return cmd;
    }
    cmd.steer = 0.0f;
    stopping_ = false;
    // Stood short of the end: creep on to it.
    if (leftOnStretch_ > s_.stopTolerance_m + 0.08 && creeps_ < 3) {
      ++creeps_;
      return cmd;
    }
    creeps_ = 0;
    index_ = 0;
    if (++stretch_ >= stretches_.size()) {
      state_ = State::Done;
      leftOnStretch_ = 0.0;
    }
    return cmd;
  }

  // Speed: cruise, then brake so as to stand at the end.
  double top = reverse ? s_.reverseKmh : s_.cruiseKmh;
  const double carCap = reverse ? car_.parkingReverseSpeed_kmh : car_.parkingSpeed_kmh;
  if (carCap > 0) top = std::min(top, carCap - 0.5);
  const double rest = std::max(0.0, leftOnStretch_ - s_.stopTolerance_m);
  const double want =
      std::min(top, s_.creepKmh + 3.6 * std::sqrt(2.0 * s_.decel * std::max(0.0, rest - 0.15)));
  const double err = want - speed;
  if (want >= top - 0.01 && carCap > 0 && speed < carCap + 1.0)
    cmd.pedal = 1.0f;  // cruising: the car holds its own parking speed
  else if (err > 0.3)
    cmd.pedal = static_cast<float>(std::clamp(0.35 + 0.12 * err, 0.0, 1.0));
  else if (err < -0.8)
    cmd.pedal = static_cast<float>(-std::clamp(0.1 * -err, 0.08, 0.6));
  return cmd;
}

}  // namespace bp::autopilot
