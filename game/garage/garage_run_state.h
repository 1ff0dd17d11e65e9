// GarageRunState: what the showroom garage keeps for the whole run (class-level state of its
// components): the video credit handed to a purchase, the car whose watch-video button was
// tapped last, and the remaining video counts as the last credits computed them. One per run,
// owned by the engine like StaticVariables. Main thread only.
#pragma once

#include <array>

namespace bp {
class Component;
class Engine;
}  // namespace bp

struct GarageRunState {
  /// VehicleVideoManager.videounlock: true only during the purchase call of a video credit.
  bool videounlock = false;
  /// VehicleVideoManager.VideoRewardInt: the car (1 … 9) whose button was tapped last.
  int VideoRewardInt = 0;
  /// VehicleVideoManager.count … count9: remaining videos of cars 1 … 9 (element N).
  std::array<int, 10> count{};

  static GarageRunState& of(bp::Engine& engine);
  static GarageRunState& of(const bp::Component& component);
};
