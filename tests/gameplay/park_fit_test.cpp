// What a refused parking says and how an accepted one scores, from the check's facts.
#include "game/gameplay/park_fit.h"

#include <gtest/gtest.h>

namespace {

/// Facts of a car standing square in the middle of a bay, every marker seen.
ParkFacts squareInTheMiddle() {
  ParkFacts f;
  // The arrays are indexed front, back, left, right, and so are the red flags in the refusal cases
  // below.
  f.seen = {true, true, true, true};
  f.met = {RayMet::OwnMarker, RayMet::OwnMarker, RayMet::OwnMarker, RayMet::OwnMarker};
  // Negative values are room left inside the line, here 40 cm ahead and behind and 30 cm at each
  // side.
  f.overCm = {-40, -40, -30, -30};
  f.inVolume = true;
  f.overlapsBay = true;
  f.measured = true;
  return f;
}

TEST(ParkFit, ASquareCarInTheMiddleIsAcceptedAndScoresFull) {
  const ParkFacts f = squareInTheMiddle();
  EXPECT_FALSE(refusalOf(f));
  EXPECT_EQ(fitOf(f).score, 100);
}

TEST(ParkFit, TheReasonFollowsTheFirstFaultInTheCheck) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each one spoils a
    // fresh copy of the good facts.
    void (*change)(ParkFacts&);
    const char* reason;
    std::array<bool, kBaySides> red;
  };
  const Case cases[] = {
      {"rolling, though inside",
       [](ParkFacts& f) { f.speedKmh = 3.4f; },
       "Still moving at 3 km/h: stop the car, then select P.",
       {}},
      {"rolling slower than the hold speed is still",
       [](ParkFacts& f) {
         // 1.4 km/h is under the hold speed, so the left side is pushed out as well to show which
         // fault gets reported instead.
         f.speedKmh = 1.4f;
         f.seen[2] = false;
         f.overCm[2] = 12;
       },
       "Left side over the line by 12 cm.",
       {false, false, true, false}},
      {"two sides out: the larger first, with the angle",
       [](ParkFacts& f) {
         // The text gives whole numbers without a sign (8.4 becomes 8, -6.2 becomes 6), while the
         // red flags stay in index order.
         f.seen[3] = f.seen[0] = false;
         f.overCm[3] = 8.4f;
         f.overCm[0] = 31;
         f.headingDeg = -6.2f;
       },
       "Front over the line by 31 cm, right side over the line by 8 cm, 6° off straight.",
       {true, false, false, true}},
      {"turned the wrong way is said before any side",
       [](ParkFacts& f) {
         // The heading outranks the 50 cm at the front, and both end lines turn red although the
         // back marker is still seen.
         f.seen[0] = false;
         f.overCm[0] = 50;
         f.headingDeg = 178;
       },
       "Wrong direction: the car's nose must point the way the arrow does.",
       {true, true, false, false}},
      {"a ray meeting another line: the angle",
       [](ParkFacts& f) {
         // overCm[2] keeps its -30, so there is no overshoot to quote and the angle explains the
         // miss.
         f.seen[2] = false;
         f.met[2] = RayMet::OtherMarker;
         f.headingDeg = 2.4f;
       },
       "Angle off by 2°: line the car up with the bay.",
       {false, false, true, false}},
      {"a marker hidden behind something",
       [](ParkFacts& f) {
         f.seen[1] = false;
         f.met[1] = RayMet::Obstacle;
       },
       "The back line is not seen: something stands in the way.",
       {false, true, false, false}},
      {"outside the box altogether",
       [](ParkFacts& f) {
         // The front marker is unseen here too, but no line turns red while the car is off the
         // bay.
         f.seen[0] = false;
         f.overlapsBay = false;
       },
       "The car is not in the bay yet.",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParkFacts f = squareInTheMiddle();
    c.change(f);
    const auto r = refusalOf(f);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->reason, c.reason);
    EXPECT_EQ(r->failing, c.red);
  }
}

// The refusal exists but its reason is empty, so callers must tell "no refusal" from "nothing to
// say".
TEST(ParkFit, EveryMarkerSeenButTheBodyOffTheVolumeIsRefusedWithoutAWord) {
  ParkFacts f = squareInTheMiddle();
  f.inVolume = false;
  const auto r = refusalOf(f);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->reason, "");
}

TEST(ParkFit, TheScoreLosesUpToSixtyForTheOffsetAndFortyForTheAngle) {
  struct Case {
    float offsetCm, angleDeg;
    int score;
  };
  // Offset costs 0.6 points per cm up to 100 cm, angle 40 points over 15 degrees, its sign
  // ignored. For 25 cm and 4.5 degrees that is 15 + 12 lost, leaving 73.
  const Case cases[] = {
      {0, 0, 100},    {10, 0, 94}, {50, 0, 70}, {100, 0, 40},   {250, 0, 40}, {0, 3, 92},
      {0, -7.5f, 80}, {0, 15, 60}, {0, 40, 60}, {25, 4.5f, 73}, {100, 15, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fitScore(c.offsetCm, c.angleDeg), c.score)
        << c.offsetCm << " cm, " << c.angleDeg << " degrees";
}

}  // namespace
