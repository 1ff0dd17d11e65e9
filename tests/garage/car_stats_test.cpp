// The garage's stat bars come from each car's tuning, spread across the list: the worst car on a
// figure shows 15 %, the best 100 %; the real car list spreads that way on every bar, a faster car
// shows a longer speed bar, and both garages show the same bars for the same car.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/garage/car_stats.h"
#include "tests/garage/garage_fixture.h"

namespace bp::test {
namespace {

TEST(CarStats, EachFigureSpreadsFromTheWorstCarToTheBest) {
  // A slow car with strong brakes, a quick one that turns wide, one between, one without tuning.
  const std::vector<CarFigures> cars = {
      {.known = true,
       .topSpeedKmh = 100,
       .brakingMps2 = 9,
       .turningRadiusM = 5,
       .zeroTo30Seconds = 3},
      {.known = true,
       .topSpeedKmh = 200,
       .brakingMps2 = 6,
       .turningRadiusM = 7,
       .zeroTo30Seconds = 1},
      {.known = true,
       .topSpeedKmh = 150,
       .brakingMps2 = 7.5f,
       .turningRadiusM = 6,
       .zeroTo30Seconds = 2},
      {},
  };
  const std::vector<StatBars> bars = statBarsAcross(cars);
  ASSERT_EQ(bars.size(), 4u);
  const float mid = kStatBarFloor + (1 - kStatBarFloor) / 2;
  struct Case {
    const char* what;
    StatBars got, want;
  };
  for (const Case& c :
       {Case{"slow, strong brakes, tight circle", bars[0], {kStatBarFloor, 1, 1, kStatBarFloor}},
        Case{"quick, wide circle", bars[1], {1, kStatBarFloor, kStatBarFloor, 1}},
        Case{"between", bars[2], {mid, mid, mid, mid}}, Case{"no tuning", bars[3], {0, 0, 0, 0}}})
    EXPECT_TRUE(barsNear(c.got, c.want)) << c.what;
  // A figure every car shares is nothing to tell apart: full for all.
  const std::vector<StatBars> same = statBarsAcross({cars[0], cars[0]});
  EXPECT_TRUE(barsNear(same[1], {1, 1, 1, 1}));
}

class CarStatsOfTheGame : public GarageTest {};

TEST_F(CarStatsOfTheGame, TheCarListSpreadsOnEveryBarAndBothGaragesAgree) {
  ASSERT_TRUE(openGarage("CarSelection"));
  const std::vector<StatBars> bars = statBarsOf(roster().carObjects());
  ASSERT_GE(bars.size(), 20u);
  auto column = [&](float StatBars::*bar) {
    std::vector<float> v;
    for (const StatBars& b : bars)
      v.push_back(b.*bar);
    return v;
  };
  for (auto [name, bar] : {std::pair{"speed", &StatBars::speed},
                           {"brake", &StatBars::brake},
                           {"handling", &StatBars::handling},
                           {"accel", &StatBars::accel}}) {
    const std::vector<float> v = column(bar);
    EXPECT_NEAR(*std::min_element(v.begin(), v.end()), kStatBarFloor, 1e-4f) << name;
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 1.0f, 1e-4f) << name;
  }
  // The sports car (2) is quicker than the hatch (0) and gets off the line sooner.
  EXPECT_GT(bars[2].speed, bars[0].speed);
  EXPECT_GT(bars[2].accel, bars[0].accel);

  ASSERT_TRUE(openGarage("CarShowroom"));
  const std::vector<StatBars> showroom = statBarsOf(roster().carObjects());
  ASSERT_EQ(showroom.size(), bars.size());
  for (size_t i = 0; i < bars.size(); ++i)
    EXPECT_TRUE(barsNear(showroom[i], bars[i])) << "car " << i;
}

}  // namespace
}  // namespace bp::test
