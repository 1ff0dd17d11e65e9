// ParkFit: how a car stands in a bay, measured the way the parking check sees it, and what the
// player is told about it.
//
// The parking check (PlayerManager) casts one ray from each side of the car towards the bay's
// four markers. A ray that starts past its line's inner edge (the marker stands on the painted
// line) does not see its marker: that side is out. BayFrame measures, on the ground, where the
// car's four ray origins stand against the lines of the bay, so a refusal can say which side is
// out and by how much, and how far the car is turned from the bay's arrow. refusalOf() turns the
// check's facts into the reason the HUD shows under the park-better warning; fitOf() scores an
// accepted parking for the result panel.
//
// Pure functions and plain data; BayFrame::of reads a bay's objects. Main thread only.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace bp {
class GameObject;
}

/// A side of a bay and of the car standing in it.
enum class BaySide { Front = 0, Back = 1, Left = 2, Right = 3 };
inline constexpr int kBaySides = 4;

/// "front", "back", "left side", "right side".
const char* baySideName(BaySide side);
/// The tag of the side's marker in a bay ("FrontZone", "BackZone", "LeftZone", "RightZone").
const char* baySideTag(BaySide side);

/// A bay on the ground: its centre, the way its arrow points (where a parked car's nose
/// points) and, per side, how far the inner face of that side's marker stands from the centre.
struct BayFrame {
  bp::Vec3 centre{0.0f};
  /// Unit, horizontal: the arrow, and to its right.
  bp::Vec3 forward{0.0f, 0.0f, 1.0f};
  bp::Vec3 right{1.0f, 0.0f, 0.0f};
  /// Metres from the centre to the inner face of each side's marker (by BaySide).
  std::array<float, kBaySides> edge{};

  /// The frame of `bay` from its four markers (children tagged by baySideTag, each with a box
  /// collider); empty when a marker or its box is missing. O(children of the bay).
  static std::optional<BayFrame> of(const bp::GameObject& bay);
  /// (across, along) of the world point `p` from the centre, metres: +x to the right, +y
  /// along the arrow.
  bp::Vec2 local(const bp::Vec3& p) const;
};

/// What a side's ray met first.
enum class RayMet { OwnMarker, OtherMarker, Obstacle, Nothing };

/// The facts a parking verdict stands on.
struct ParkFacts {
  /// The check's flags: the side's ray has seen its own marker.
  std::array<bool, kBaySides> seen{};
  /// What each ray met on the last check.
  std::array<RayMet, kBaySides> met{RayMet::Nothing, RayMet::Nothing, RayMet::Nothing,
                                    RayMet::Nothing};
  /// How far each side's ray origin stands past its line's inner edge (cm; negative: inside).
  std::array<float, kBaySides> overCm{};
  /// Angle of the car's nose from the bay's arrow (degrees, -180..180, positive turned right).
  float headingDeg = 0.0f;
  /// Distance of the car's middle (between its ray origins) from the bay's centre (cm).
  float centreOffsetCm = 0.0f;
  /// Some of the car stands inside the bay's lines: its middle or one of its ray origins.
  bool overlapsBay = false;
  /// The measured fields above are set (the active bay's frame was found).
  bool measured = false;
  /// Speed of the car when the verdict is given (km/h, >= 0).
  float speedKmh = 0.0f;
  /// The car body overlaps the bay's volume.
  bool inVolume = false;
};

/// Where the car's four ray origins stand (world, by BaySide) and the way its nose points.
struct CarProbe {
  std::array<bp::Vec3, kBaySides> origin{};
  bp::Vec3 forward{0.0f, 0.0f, 1.0f};
};

/// Fills the measured part of `facts` (overCm, headingDeg, centreOffsetCm) for `car` in `bay`.
void measure(const BayFrame& bay, const CarProbe& car, ParkFacts& facts);

/// A refused parking: one line saying why, and the sides whose lines are at fault.
struct ParkRefusal {
  std::string reason;
  std::array<bool, kBaySides> failing{};
};

/// Above this speed (km/h) the car is still moving and no parking is accepted.
inline constexpr float kStillSpeedKmh = 1.5f;
/// A car turned this far (degrees) or more from the arrow is said to be at an angle.
inline constexpr float kAngleToleranceDeg = 3.0f;

/// Why the check refuses a car with `facts`, or empty when it accepts it (the route aside).
/// Checked in order: still moving; all markers seen but the body outside the bay volume (a
/// refusal with an empty reason: nothing to tell, no line at fault); no part of the car inside
/// the lines (not in the bay at all); facing against the arrow; each side over
/// its line (the largest first); turned from the arrow; a marker hidden by something else.
std::optional<ParkRefusal> refusalOf(const ParkFacts& facts);

/// How well an accepted car stands: its middle's distance from the bay's centre, its angle
/// from the arrow and a score of 0 to 100.
struct ParkFit {
  float offsetCm = 0.0f;
  float angleDeg = 0.0f;
  int score = 0;
};

/// The score of a parking `offsetCm` from the centre and `angleDeg` from the arrow: 100 for a
/// perfect one, losing up to 60 for the offset (all of it at 1 m) and up to 40 for the angle
/// (all of it at 15 degrees).
int fitScore(float offsetCm, float angleDeg);
/// The fit of an accepted parking measured into `facts`.
ParkFit fitOf(const ParkFacts& facts);
