/*
 * Measures a car against the four lines of a bay and puts the result into words and a score.
 * BayFrame::of reduces the bay's markers to a centre, two axes and four edge distances; measure
 * uses that frame to fill the geometric part of ParkFacts. refusalOf and fitOf then work from
 * those facts alone, without touching the scene. Arrays of four are indexed by BaySide throughout,
 * so the order front, back, left, right must stay the same everywhere.
 */
#include "game/gameplay/park_fit.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace {

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// Drops the height and normalises. A vector that is almost vertical has no heading to keep, so it
// yields +z instead of a division by nearly zero.
bp::Vec3 flat(const bp::Vec3& v) {
  const bp::Vec3 f(v.x, 0.0f, v.z);
  const float len = glm::length(f);
  return len > 1e-6f ? f / len : bp::Vec3(0.0f, 0.0f, 1.0f);
}

/// Half the extent of `box` on `object` along the world direction `axis`.
float halfExtentAlong(const bp::GameObject& object, const bp::BoxCollider& box,
                      const bp::Vec3& axis) {
  const bp::Transform& t = object.transform();
  const bp::Vec3 half = box.size * t.lossyScale() * 0.5f;
  const bp::Vec3 up = t.rotation() * bp::Vec3(0, 1, 0);
  // Projects the three half edges on the axis and adds them, which holds for any rotation. A box 2
  // wide and 4 long reaches 1 along world x when unturned, and 2 after a quarter turn about the
  // vertical.
  return std::abs(glm::dot(t.right(), axis)) * std::abs(half.x) +
         std::abs(glm::dot(up, axis)) * std::abs(half.y) +
         std::abs(glm::dot(t.forward(), axis)) * std::abs(half.z);
}

// Looks at direct children only and takes the first match, so a second marker with the same tag
// has no effect.
const bp::GameObject* childTagged(const bp::GameObject& bay, const char* tag) {
  for (const bp::GameObject* child : bay.children())
    if (child->tag == tag) return child;
  return nullptr;
}

int rounded(float v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

// Each name must start with a lower-case letter: refusalOf capitalises the first one by shifting
// that character.
const char* baySideName(BaySide side) {
  switch (side) {
    case BaySide::Front:
      return "front";
    case BaySide::Back:
      return "back";
    case BaySide::Left:
      return "left side";
    case BaySide::Right:
      return "right side";
  }
  return "";
}

const char* baySideTag(BaySide side) {
  switch (side) {
    case BaySide::Front:
      return "FrontZone";
    case BaySide::Back:
      return "BackZone";
    case BaySide::Left:
      return "LeftZone";
    case BaySide::Right:
      return "RightZone";
  }
  return "";
}

std::optional<BayFrame> BayFrame::of(const bp::GameObject& bay) {
  BayFrame f;
  f.forward = flat(bay.transform().forward());
  // The horizontal quarter turn to the right of the arrow: forward (0, 0, 1) gives right (1, 0,
  // 0).
  f.right = bp::Vec3(f.forward.z, 0.0f, -f.forward.x);
  const bp::Vec3 origin = bay.transform().position();
  // Signed distance of each marker's inner face from the bay object, along its side's
  // outward direction.
  std::array<float, kBaySides> centreAt{}, inner{};
  for (int s = 0; s < kBaySides; ++s) {
    const bp::GameObject* marker = childTagged(bay, baySideTag(static_cast<BaySide>(s)));
    if (!marker) return std::nullopt;
    const auto* box = marker->getComponent<bp::BoxCollider>();
    if (!box) return std::nullopt;
    const bp::Vec3 outward = s == 0 ? f.forward : s == 1 ? -f.forward : s == 2 ? -f.right : f.right;
    const bp::Vec3 at =
        marker->transform().position() + marker->transform().rotation() * box->center;
    centreAt[s] = glm::dot(at - origin, outward);
    inner[s] = centreAt[s] - halfExtentAlong(*marker, *box, outward);
  }
  // The bay's middle lies halfway between opposite markers.
  const float alongMid = (centreAt[0] - centreAt[1]) * 0.5f;
  const float acrossMid = (centreAt[3] - centreAt[2]) * 0.5f;
  f.centre = origin + f.forward * alongMid + f.right * acrossMid;
  // Moves the distances from the bay object to the centre. With marker centres 3 m ahead and 2 m
  // behind, alongMid is 0.5; inner faces at 2.9 and 1.9 then both become 2.4. Left and right have
  // the opposite signs because acrossMid counts towards the right.
  f.edge[0] = inner[0] - alongMid;
  f.edge[1] = inner[1] + alongMid;
  f.edge[2] = inner[2] + acrossMid;
  f.edge[3] = inner[3] - acrossMid;
  return f;
}

bp::Vec2 BayFrame::local(const bp::Vec3& p) const {
  const bp::Vec3 d = p - centre;
  return {glm::dot(d, right), glm::dot(d, forward)};
}

// Leaves seen, met, speedKmh and inVolume alone; those must come from the caller.
void measure(const BayFrame& bay, const CarProbe& car, ParkFacts& facts) {
  const bp::Vec2 front = bay.local(car.origin[0]);
  const bp::Vec2 back = bay.local(car.origin[1]);
  const bp::Vec2 left = bay.local(car.origin[2]);
  const bp::Vec2 right = bay.local(car.origin[3]);
  facts.overCm[0] = (front.y - bay.edge[0]) * 100.0f;
  // Back and left lie on the negative axes, so their coordinate is negated to make a positive
  // result mean "past the line". An edge of 2.4 m and a back origin at -2.5 give 10 cm over.
  facts.overCm[1] = (-back.y - bay.edge[1]) * 100.0f;
  facts.overCm[2] = (-left.x - bay.edge[2]) * 100.0f;
  facts.overCm[3] = (right.x - bay.edge[3]) * 100.0f;
  const bp::Vec3 nose = flat(car.forward);
  // The sideways part goes first, so 0 is along the arrow, +90 is to its right and 180 is against
  // it.
  facts.headingDeg = std::atan2(glm::dot(nose, bay.right), glm::dot(nose, bay.forward)) * kRadToDeg;
  const bp::Vec2 middle((left.x + right.x) * 0.5f, (front.y + back.y) * 0.5f);
  facts.centreOffsetCm = glm::length(middle) * 100.0f;
  auto inside = [&](const bp::Vec2& p) {
    return p.y < bay.edge[0] && -p.y < bay.edge[1] && -p.x < bay.edge[2] && p.x < bay.edge[3];
  };
  // Five points are tested so that a car with its middle still outside counts as overlapping once
  // one end or side has crossed in.
  facts.overlapsBay =
      inside(middle) || inside(front) || inside(back) || inside(left) || inside(right);
  facts.measured = true;
}

// An empty optional means accepted, while a ParkRefusal with an empty reason is still a refusal,
// so callers must test the optional and not the text. The first matching case wins; reordering the
// cases changes what the player reads.
std::optional<ParkRefusal> refusalOf(const ParkFacts& facts) {
  ParkRefusal r;
  if (facts.speedKmh > kStillSpeedKmh) {
    r.reason = fmt::format("Still moving at {} km/h: stop the car, then select P.",
                           std::max(2, rounded(facts.speedKmh)));
    return r;
  }
  const bool allSeen = std::all_of(facts.seen.begin(), facts.seen.end(), [](bool b) { return b; });
  if (allSeen) {
    if (facts.inVolume) return std::nullopt;
    return r;  // refused without a word: every line is seen, none is at fault
  }
  // Facts that were not measured skip this case, since overlapsBay would be false merely by
  // default.
  if (facts.measured && !facts.overlapsBay) {
    r.reason = "The car is not in the bay yet.";
    return r;
  }
  const float angle = std::abs(facts.headingDeg);
  if (angle > 90.0f) {
    r.reason = "Wrong direction: the car's nose must point the way the arrow does.";
    r.failing[0] = r.failing[1] = true;
    return r;
  }
  // A side counts only when its ray missed the marker as well; one that is past its line but still
  // seen is not blamed.
  std::vector<int> over;
  for (int s = 0; s < kBaySides; ++s)
    if (!facts.seen[s] && facts.overCm[s] > 0.0f) over.push_back(s);
  std::sort(over.begin(), over.end(),
            [&](int a, int b) { return facts.overCm[a] > facts.overCm[b]; });
  auto capitalised = [](BaySide side) {
    std::string name = baySideName(side);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
  };
  // The text names the two worst sides at most, but every side in the list is flagged. Left 12.4
  // cm, front 3.2 cm and a heading of 5 give "Left side over the line by 12 cm, front over the
  // line by 3 cm, 5° off straight."
  if (!over.empty()) {
    for (size_t i = 0; i < over.size() && i < 2; ++i) {
      // An excess of 0.3 cm would round to 0, so the message says at least 1.
      const int cm = std::max(1, rounded(facts.overCm[over[i]]));
      r.reason += fmt::format("{}{} over the line by {} cm", i == 0 ? "" : ", ",
                              i == 0 ? capitalised(static_cast<BaySide>(over[i]))
                                     : std::string(baySideName(static_cast<BaySide>(over[i]))),
                              cm);
    }
    if (angle >= kAngleToleranceDeg) r.reason += fmt::format(", {}° off straight", rounded(angle));
    r.reason += ".";
    for (int s : over)
      r.failing[s] = true;
    return r;
  }
  // No side is over its line: the car is turned so a ray meets another line first, or
  // something stands in a ray's way.
  for (int s = 0; s < kBaySides; ++s)
    if (!facts.seen[s]) r.failing[s] = true;
  const bool metOther = [&] {
    for (int s = 0; s < kBaySides; ++s)
      if (!facts.seen[s] && facts.met[s] == RayMet::OtherMarker) return true;
    return false;
  }();
  // A ray that landed on another side's marker counts as turned even below the tolerance; the
  // minimum of 1 keeps the text from saying 0°.
  if (angle >= kAngleToleranceDeg || metOther) {
    r.reason =
        fmt::format("Angle off by {}°: line the car up with the bay.", std::max(1, rounded(angle)));
    return r;
  }
  // Names the first unseen side in BaySide order. There is at least one, because the case with all
  // four seen has already returned.
  for (int s = 0; s < kBaySides; ++s)
    if (!facts.seen[s]) {
      r.reason = fmt::format("The {} line is not seen: {}.", baySideName(static_cast<BaySide>(s)),
                             facts.met[s] == RayMet::Obstacle ? "something stands in the way"
                                                              : "the car is not inside the box");
      break;
    }
  return r;
}

// For example 25 cm and 6 degrees lose 15 and 16 points, leaving 69. Each loss is capped
// separately, so a large offset cannot use up the share of the angle.
int fitScore(float offsetCm, float angleDeg) {
  const float offsetLoss = 60.0f * std::clamp(std::abs(offsetCm) / 100.0f, 0.0f, 1.0f);
  const float angleLoss = 40.0f * std::clamp(std::abs(angleDeg) / 15.0f, 0.0f, 1.0f);
  return std::clamp(rounded(100.0f - offsetLoss - angleLoss), 0, 100);
}

// Needs measured facts: the defaults of zero offset and zero heading would score 100.
ParkFit fitOf(const ParkFacts& facts) {
  ParkFit fit;
  fit.offsetCm = facts.centreOffsetCm;
  fit.angleDeg = std::abs(facts.headingDeg);
  fit.score = fitScore(fit.offsetCm, fit.angleDeg);
  return fit;
}
