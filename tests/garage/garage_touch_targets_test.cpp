// Both garage set-ups can be worked by a finger on a phone: every button of "CarSelection" and
// "CarShowroom" (back, previous, next, buy, select and the showroom's video button) is at least
// 7 mm and on the screen at each of the screen sizes the HUD is checked at.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/garage/car_selection_ui_handler.h"
#include "tests/common/touch_targets.h"
#include "tests/garage/garage_fixture.h"

namespace bp::test {
namespace {

struct Screen {
  const char* scene;
  int buttons;  // at least this many targets show
};
void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.scene;
}

class GarageTouchTargets : public GarageTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(GarageTouchTargets, EveryButtonIsAtLeastSevenMillimetresOnEveryScreenSize) {
  // Car 1 is on show with a video count left, so the showroom's video button shows too.
  prefs().setInt(videoCountKey(1), 3);
  ASSERT_TRUE(openGarage(GetParam().scene));
  route("NextCar");
  game->advance(1.6);
  // Buy and select never show together: measure both.
  at("Canvas/CarSelect").setActive(true);
  game->frames(1);
  for (const bp::testing::ScreenSize s : bp::testing::kHudScreenSizes) {
    SCOPED_TRACE(s.name());
    EXPECT_GE(bp::testing::expectTouchTargets({&game->scene()}, s), GetParam().buttons);
  }
}

INSTANTIATE_TEST_SUITE_P(Garages, GarageTouchTargets,
                         ::testing::Values(Screen{"CarSelection", 5}, Screen{"CarShowroom", 6}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace bp::test
