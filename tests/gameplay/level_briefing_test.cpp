// The level briefing: what it says, from the level's mission, bays and neighbours.
#include "game/gameplay/level_briefing.h"

#include <gtest/gtest.h>

namespace {

// Checks with two tables how a bay's approach is worked out and how it is worded. bayApproach
// derives a BayApproach from positions and the arrow, and briefingFor takes such a value, with the
// mission and the bay count, and gives the title and lines. Both are called directly with plain
// values, without a scene.
TEST(LevelBriefing, SaysTheMissionTheBaysAndHowTheFirstIsParked) {
  struct Case {
    e_MissionType mission;
    int parkings;
    BayApproach first;
    std::string title;
    std::vector<std::string> lines;
  };
  // A single timer bay puts the approach in the title. With several bays, or on a crash level, the
  // title says that instead and the approach moves to the lines.
  const Case cases[] = {
      {e_MissionType::TimerBased, 1, BayApproach::NoseFirst, "Drive in nose first", {}},
      {e_MissionType::TimerBased, 1, BayApproach::Reverse, "Reverse into the bay", {}},
      {e_MissionType::TimerBased,
       1,
       BayApproach::Parallel,
       "Parallel park between the cars",
       {"Reverse in, facing the arrow"}},
      {e_MissionType::TimerBased,
       2,
       BayApproach::Reverse,
       "Two bays: park in each in turn",
       {"Reverse into the bay"}},
      {e_MissionType::TimerBased,
       3,
       BayApproach::NoseFirst,
       "3 bays: park in each in turn",
       {"Drive in nose first"}},
      {e_MissionType::Crash,
       1,
       BayApproach::NoseFirst,
       "Crash level: no hits",
       {"Drive in nose first"}},
  };
  for (const Case& c : cases) {
    const Briefing b = briefingFor(c.mission, c.parkings, c.first);
    EXPECT_EQ(b.title, c.title);
    EXPECT_EQ(b.lines, c.lines) << c.title;
  }
}

TEST(LevelBriefing, TheArrowAgainstTheWayInAndTheNeighboursTellHowABayIsParked) {
  // A bay at the origin whose arrow points +z.
  const bp::Vec3 centre{0, 0, 0}, arrow{0, 0, 1};
  struct Case {
    const char* what;
    bp::Vec3 from;
    std::vector<bp::Vec3> parked;
    BayApproach expected;
  };
  // The sign of the start's offset along the arrow decides when no neighbours do: z -20 gives nose
  // first, z 15 and even z 2 give reverse. Cars on the line at 7 and -7.5 turn the z -20 start
  // into parallel; at 12 and -12 they no longer count, and one car alone is not enough.
  const Case cases[] = {
      {"arriving from behind the arrow", {1, 0, -20}, {}, BayApproach::NoseFirst},
      {"arriving from where the arrow points", {0, 0, 15}, {}, BayApproach::Reverse},
      {"arriving from the side, a little ahead", {-8, 0, 2}, {}, BayApproach::Reverse},
      {"cars just ahead and behind on its line",
       {0, 0, -20},
       {{0.3f, 0, 7}, {-0.2f, 0, -7.5f}},
       BayApproach::Parallel},
      {"cars beside it, as in a row of bays",
       {0, 0, -20},
       {{3.1f, 0, 0}, {-3.1f, 0, 0}},
       BayApproach::NoseFirst},
      {"a car ahead only", {0, 0, 15}, {{0, 0, 7}}, BayApproach::Reverse},
      {"cars ahead and behind but far off",
       {0, 0, -20},
       {{0, 0, 12}, {0, 0, -12}},
       BayApproach::NoseFirst},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bayApproach(centre, arrow, c.from, c.parked), c.expected) << c.what;
}

}  // namespace
