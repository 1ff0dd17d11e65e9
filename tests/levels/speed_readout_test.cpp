// The level HUD's speedometer follows the car: at rest it reads "0 km/h", and while the gas is
// held it shows the car's speed in whole km/h, climbing to the car's parking speed.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "game/hud/speed_readout.h"
#include "tests/levels/level_run.h"

namespace bp::levels {
namespace {

constexpr const char* kSpeedText = "HUD/Canvas/PlayArea/SpeedPanel/SpeedText";

TEST(SpeedReadout, ShowsTheCarsSpeedInWholeKilometresPerHour) {
  EXPECT_EQ(SpeedReadout::format(0.0f), "0 km/h");
  EXPECT_EQ(SpeedReadout::format(7.6f), "8 km/h");
  EXPECT_EQ(SpeedReadout::format(-5.2f), "5 km/h") << "reversing shows no sign";

  LevelRun run({.level = 1, .car = 1});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  ASSERT_TRUE(run.game().advanceUntil(
      [&] { return run.sv().enum_GameState == e_GameState::Gameplay; }, 5.0));
  EXPECT_EQ(run.game().text(kSpeedText), "0 km/h");
  run.game().input().injectKey(Key::Up, true);
  run.game().advance(4.0);
  CarController& car = *run.controller();
  EXPECT_NEAR(car.speedKmh, car.parkingSpeedKmh, 1.0f);
  EXPECT_EQ(run.game().text(kSpeedText), SpeedReadout::format(car.speedKmh));
}

}  // namespace
}  // namespace bp::levels
