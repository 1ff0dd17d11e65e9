// Eases against their closed forms, and the relations every Penner family keeps.
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bp {
namespace {

// Checks the easing curves from several sides: fixed sample values, end points and clamping, the
// symmetry within each family, peak heights, and the lookup between names and values. The tests
// share no state and call ease() directly, without an engine. Those that walk
// EnumNames<Ease>::values pick up a newly listed ease without an edit, while the sample table and
// the family list have to be extended by hand.
struct Point {
  Ease ease;
  float t;
  float expected;
};

TEST(Ease, MatchesTheClosedFormsAtSamplePoints) {
  // InOut rows are sampled at 0.25 because a point-symmetric curve gives 0.5 at the midpoint
  // whatever its shape. For most families the value there is half of In at 0.5, as with InQuad
  // 0.25 and InOutQuad 0.125. Back and Elastic break that pattern, so their InOut rows can't be
  // derived from their In rows.
  const std::vector<Point> table = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InOutCirc, 0.25f, (1.0f - std::sqrt(0.75f)) / 2.0f},
      {Ease::InBack, 0.5f, -0.0876975f},  // overshoot constant 1.70158
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::InElastic, 0.5f, -0.015625f},  // period 0.3
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InOutElastic, 0.25f, 0.0119694f},  // period 0.45
      {Ease::Spring, 0.5f, 1.051008f},
  };
  // The tolerance covers float rounding and the decimals cut short in the table, such as
  // 0.0876975.
  for (const Point& p : table)
    EXPECT_NEAR(ease(p.ease, p.t), p.expected, 2e-5f) << easeName(p.ease) << " at " << p.t;
}

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndClampsItsInput) {
  for (const auto& n : EnumNames<Ease>::values) {
    Ease e = static_cast<Ease>(n.value);
    EXPECT_NEAR(ease(e, 0.0f), 0.0f, 1e-6f) << n.name;
    EXPECT_NEAR(ease(e, 1.0f), 1.0f, 1e-6f) << n.name;
    // Exact equality holds if the input is clamped before the curve is evaluated: -0.5 becomes 0
    // and 1.5 becomes 1, so both sides compute the same thing.
    EXPECT_EQ(ease(e, -0.5f), ease(e, 0.0f)) << n.name;
    EXPECT_EQ(ease(e, 1.5f), ease(e, 1.0f)) << n.name;
  }
}

TEST(Ease, InIsOutMirroredAndInOutIsPointSymmetric) {
  struct Family {
    Ease in, out, inOut;
  };
  const std::vector<Family> families = {
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
  };
  for (const Family& f : families)
    for (float t : {0.1f, 0.3f, 0.45f, 0.7f, 0.9f}) {
      // For InQuad at 0.3 this compares 0.09 with 1 - OutQuad(0.7) = 1 - 0.91.
      EXPECT_NEAR(ease(f.in, t), 1.0f - ease(f.out, 1.0f - t), 1e-5f) << easeName(f.in) << " " << t;
      // InOutQuad gives 0.18 at 0.3 and 0.82 at 0.7, which add up to 1.
      EXPECT_NEAR(ease(f.inOut, t), 1.0f - ease(f.inOut, 1.0f - t), 1e-5f)
          << easeName(f.inOut) << " " << t;
    }
}

TEST(Ease, BackElasticAndSpringOvershootWhileBounceNeverDoes) {
  // Takes the highest of 1001 evenly spaced samples. The true maximum may fall between two of
  // them, so the result can be slightly low.
  auto peak = [](Ease e) {
    float m = 0.0f;
    for (int i = 0; i <= 1000; ++i)
      m = std::max(m, ease(e, i / 1000.0f));
    return m;
  };
  EXPECT_NEAR(peak(Ease::OutBack), 1.1f, 0.001f) << "the classic 10 % overshoot";
  EXPECT_GT(peak(Ease::OutElastic), 1.03f);
  EXPECT_GT(peak(Ease::Spring), 1.04f);
  // There is no tolerance here, so even a rounding error above 1 fails.
  EXPECT_LE(peak(Ease::OutBounce), 1.0f);
}

TEST(Ease, NamesAreTheOnesSceneDataUses) {
  EXPECT_EQ(easeFromName("easeOutBack"), Ease::OutBack);
  EXPECT_EQ(easeFromName("easeInOutSine"), Ease::InOutSine);
  EXPECT_EQ(easeFromName("linear"), Ease::Linear);
  EXPECT_EQ(easeFromName("spring"), Ease::Spring);
  EXPECT_EQ(easeFromName("EaseOutBack"), std::nullopt) << "names are case-sensitive";
  EXPECT_EQ(easeFromName("punch"), std::nullopt);
  // The round trip also catches two eases sharing one name, since the lookup can return only one
  // of them.
  for (const auto& n : EnumNames<Ease>::values)
    EXPECT_EQ(easeFromName(easeName(static_cast<Ease>(n.value))), static_cast<Ease>(n.value));
  EXPECT_NE(easeNameList().find("easeInOutElastic"), std::string::npos);
}

}  // namespace
}  // namespace bp
