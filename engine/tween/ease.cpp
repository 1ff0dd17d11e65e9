/*
 * Maps linear progress to shaped progress through one switch over closed-form curves, and converts
 * between curve values and their scene-data names. ease() clamps its input before choosing a case,
 * and the helpers above it count on that range. In and in-out bounces are built from the one out
 * curve by mirroring and halving, so a change to outBounce alters all three. The name functions
 * walk the same EnumNames table and cast its numbers straight to the enum, so table and enum order
 * must stay in step.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace bp {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;             // 10 % overshoot
constexpr float kBackInOut = kBack * 1.525f;  // same overshoot on each half

// Four parabolas of equal steepness, each shifted to its own centre and lifted so that neighbours
// meet at height 1. With n = d * d, the first reaches n * (1/d)^2 = 1; the second, half a unit of
// 1/d wide on each side, gives 0.25 + 0.75 = 1. Changing one constant alone opens a jump between
// the pieces.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// In, out and in-out variants of a power curve t^n.
float powIn(float t, int n) {
  return std::pow(t, static_cast<float>(n));
}
float powOut(float t, int n) {
  return 1.0f - std::pow(1.0f - t, static_cast<float>(n));
}
// The factor 2^(n-1) brings the first half to exactly 0.5 at the middle: for n = 3, 4 * 0.125 =
// 0.5. The second half starts at 1 - 1/2, so the two join without a step.
float powInOut(float t, int n) {
  return t < 0.5f ? std::pow(2.0f, static_cast<float>(n - 1)) * std::pow(t, static_cast<float>(n))
                  : 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(n)) / 2.0f;
}

}  // namespace

float ease(Ease e, float t) {
  // Must come first: beyond 1, the circular curves would take the root of a negative number and
  // Spring a fractional power of one, both giving NaN.
  t = std::clamp(t, 0.0f, 1.0f);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      return powInOut(t, 2);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return powOut(t, 3);
    case Ease::InOutCubic:
      return powInOut(t, 3);
    case Ease::InQuart:
      return powIn(t, 4);
    case Ease::OutQuart:
      return powOut(t, 4);
    case Ease::InOutQuart:
      return powInOut(t, 4);
    case Ease::InQuint:
      return powIn(t, 5);
    case Ease::OutQuint:
      return powOut(t, 5);
    case Ease::InOutQuint:
      return powInOut(t, 5);
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
      // The bare formula gives 2^-10, about 0.001, at t = 0, so the start is pinned to 0; OutExpo
      // pins its end for the same reason.
      return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f || t >= 1.0f) return t;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBack:
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c = kBackInOut;
      // Both halves give 0.5 at the middle whatever c is: here (c + 1) - c = 1, halved; below, u =
      // -1 gives (-1 + 2) / 2.
      if (t < 0.5f) return (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f;
      float u = 2.0f * t - 2.0f;
      return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
    }
    case Ease::InBounce:
      return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::InElastic: {
      // Pins both ends, since the decaying sine has not quite died out at the far end: t = 0 would
      // give about -0.0005.
      if (t <= 0.0f || t >= 1.0f) return t;
      constexpr float c = 2.0f * kPi / 3.0f;  // period 0.3
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
      if (t <= 0.0f || t >= 1.0f) return t;
      constexpr float c = 2.0f * kPi / 3.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t <= 0.0f || t >= 1.0f) return t;
      constexpr float c = 2.0f * kPi / 4.5f;  // period 0.45
      return t < 0.5f
                 ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                 : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) / 2.0f +
                       1.0f;
    }
    case Ease::Spring:
      // A quick rise that overshoots and rings down to rest: a sine whose frequency grows with
      // t, damped by (1-t)^2.2, on top of a linear rise, with a boost early on.
      return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
             (1.0f + 1.2f * (1.0f - t));
  }
  // Reached only by a value that is no enumerator, which then runs linearly.
  return t;
}

// Exact match by linear scan; an unknown or differently cased name gives nullopt, leaving the
// fallback to the caller. "easeOutExpo" carries 17 in the table, which casts to Ease::OutExpo.
std::optional<Ease> easeFromName(std::string_view name) {
  for (const auto& e : EnumNames<Ease>::values)
    if (name == e.name) return static_cast<Ease>(e.value);
  return std::nullopt;
}

std::string_view easeName(Ease e) {
  for (const auto& n : EnumNames<Ease>::values)
    if (n.value == static_cast<int>(e)) return n.name;
  // A value missing from the table is named after the curve that ease() falls back to for it.
  return "linear";
}

std::string easeNameList() {
  std::string out;
  for (const auto& e : EnumNames<Ease>::values) {
    if (!out.empty()) out += ", ";
    out += e.name;
  }
  return out;
}

}  // namespace bp
