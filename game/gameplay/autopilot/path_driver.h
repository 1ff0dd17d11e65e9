// PathDriver: drives a planned path as a player would, one frame at a time, from the car's
// measured pose — so whatever the physics does to the car (tyre slip, a kerb, the steering's
// lag) is corrected as it happens rather than replayed blind.
//
// Per stretch of one gear: stand, select the gear, drive, stop at the stretch's end (creeping on
// when it stood short). Steering on the rear axle: the path's curvature read a little ahead, for
// the wheels' lag, corrected by the sideways and heading errors (gains whose signs swap in
// reverse, where the rear axle leads), turned into an angle with the car's wheelbase and lock.
// Speed follows a profile that cruises at the car's parking speed and brakes so as to stand at the
// stretch's end (a cusp or the bay); the brake is let go once the car stands, as holding it would
// select reverse. A car that strays farther than `offPath_m` from its path is reported, so the
// caller can plan again from where it is.
//
// Plain state, no engine: step() takes what a player sees and returns what a player does.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/planning/parking_planner.h"
#include "game/gameplay/autopilot/level_layout.h"

namespace bp::autopilot {

struct DriverSettings {
  /// Seconds from a steering command to the wheels' angle: the path's curvature is read this
  /// far ahead.
  double steerLagSeconds = 0.3;
  /// Curvature (1/m) added per metre of sideways error and per radian of heading error.
  double lateralGain = 0.5;
  double headingGain = 1.4;
  /// Top speeds forward and in reverse (km/h); the car's own parking speeds cap them too.
  double cruiseKmh = 16.0;
  double reverseKmh = 8.0;
  /// Speed of the last few centimetres before a stop (km/h).
  double creepKmh = 2.5;
  /// Braking the speed profile plans with (m/s²).
  double decel = 1.8;
  /// A stretch counts as driven this close to its end (metres).
  double stopTolerance_m = 0.04;
  /// Farther than this from the path: off it (metres).
  double offPath_m = 1.2;
};

/// What the driver does this frame: steering (-1 full left .. 1 full right), the pedal (1 full
/// gas .. -1 full brake) and a gear to select, if any.
struct DriverCommand {
  enum class Shift { None, Drive, Reverse };
  float steer = 0.0f;
  float pedal = 0.0f;
  Shift shift = Shift::None;
};

/// The gear the selector shows.
enum class SelectedGear { Drive, Park, Reverse };

class PathDriver {
 public:
  enum class State { Driving, Done, OffPath };

  PathDriver(std::vector<planning::PathStretch> stretches, const CarBody& car,
             DriverSettings settings = {});

  /// One frame: `axle` the rear axle's measured pose, `speedKmh` the signed speed along the
  /// car's nose, `gear` the gear selected.
  DriverCommand step(const planning::Pose& axle, double speedKmh, SelectedGear gear);

  State state() const { return state_; }
  /// The gear of the stretch being driven (the last one's once done).
  planning::Gear gear() const {
    return stretches_.empty() ? planning::Gear::Forward
                              : stretches_[std::min(stretch_, stretches_.size() - 1)].gear;
  }
  /// The stretch being driven (its index) and how many there are.
  size_t stretch() const { return stretch_; }
  size_t stretchCount() const { return stretches_.size(); }
  /// Distance left on the whole path (metres).
  double remaining_m() const;
  /// The poses of the stretch being driven from the car's place on it to `metres` on, one every
  /// `step` metres or so, each with its distance from that place.
  std::vector<std::pair<double, planning::Pose>> ahead(double metres, double step) const;
  /// Sideways distance from the path at the last step (metres).
  double offset_m() const { return offset_; }

 private:
  /// Nearest path point of the current stretch at or after the last one; sets offset_.
  size_t locate(const planning::Pose& axle);

  std::vector<planning::PathStretch> stretches_;
  CarBody car_;
  DriverSettings s_;
  State state_ = State::Driving;
  size_t stretch_ = 0;
  size_t index_ = 0;
  bool stopping_ = false;
  int creeps_ = 0;
  double offset_ = 0.0;
  double leftOnStretch_ = 0.0;
};

}  // namespace bp::autopilot
