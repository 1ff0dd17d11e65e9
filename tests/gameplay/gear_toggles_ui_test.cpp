// The gear selector of TimerFixture's driving screen: toggles "0" drive, "1" park, "2" reverse,
// driving the sedan's gear button (the vehicle package's GearButton).
#include "game/gameplay/gear_toggles_ui.h"

#include "engine/ui/toggle.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

// Checks on a running level how the gear toggles set the car controller, and when a press counts
// as declaring a parking. begin() opens the level, waits for the Gameplay state and only then
// fetches the controller; the test that starts on park opens its own scene instead and looks the
// car up itself. Verdicts are read from the messages the fixture's HUD double records.
class GearTest : public LevelTest {
 protected:
  void begin(const LevelOptions& o = {}) {
    ASSERT_TRUE(openLevel(o));
    untilPlaying();
    controller = car().getComponent<CarController>();
  }
  CarController* controller = nullptr;
};

TEST_F(GearTest, ReverseShiftsTheCarWithoutAParkCheck) {
  begin();
  ASSERT_TRUE(press("2"));
  EXPECT_EQ(GearTogglesUI::Instance->Gearval, 2);
  EXPECT_TRUE(controller->reverseGear);
  EXPECT_FALSE(controller->neutralGear);
  // Longer than the one second a verdict takes, so an empty list means no check was started, not
  // that it is still pending.
  advance(1.2);
  EXPECT_TRUE(hud->messages.empty()) << "no parking was declared";

  game->input().injectKey(Key::Up, true);
  advance(1.5);
  EXPECT_LT(carPosition().z, -0.5f) << "the throttle drives it backwards";
  game->input().injectKey(Key::Up, false);
  ASSERT_TRUE(press("0"));
  EXPECT_FALSE(controller->reverseGear);
  EXPECT_EQ(controller->currentGear, 0);
}

TEST_F(GearTest, ParkPutsTheCarInNeutralAndChecksTheParkingOnce) {
  begin();
  ASSERT_TRUE(press("1"));
  EXPECT_EQ(GearTogglesUI::Instance->Gearval, 1);
  EXPECT_TRUE(controller->neutralGear);
  advance(0.9);
  EXPECT_TRUE(hud->messages.empty()) << "the verdict comes one second later";
  // 0.9 + 0.3 = 1.2 s after the press, just past the delay.
  advance(0.3);
  ASSERT_EQ(hud->messages.size(), 1u)
      << "the toggle switched off by the group does not check again";
  EXPECT_TRUE(hud->messages[0].starts_with(kParkBetterMessage)) << hud->messages[0];

  game->input().injectKey(Key::Up, true);
  advance(1.0);
  EXPECT_NEAR(carPosition().z, 0.0f, 0.05f) << "in neutral the engine does not drive";
}

// The selector applies the gear it shows 2 s after the start; the park check that goes with
// park is ignored then, as play begins only at 3 s.
TEST_F(GearTest, ASelectorThatStartsOnParkAppliesItTwoSecondsAfterTheStartWithoutAParking) {
  const std::string folder = variant("TimerFixture", "StartsOnPark", [](nlohmann::json& d) {
    // Both toggles are edited, so that drive is off and park is on when the scene loads.
    component(entry(d, "Hud/PlayArea/Gears/0"), "Toggle")["isOn"] = false;
    component(entry(d, "Hud/PlayArea/Gears/1"), "Toggle")["isOn"] = true;
  });
  LevelOptions o;
  o.scene = "StartsOnPark";
  o.sceneFolders = {folder};
  ASSERT_TRUE(openLevel(o));
  advance(1.9);
  EXPECT_EQ(GearTogglesUI::Instance->Gearval, 0) << "not applied yet";
  advance(0.2);
  EXPECT_EQ(GearTogglesUI::Instance->Gearval, 1);
  EXPECT_TRUE(car().getComponent<CarController>()->neutralGear);
  // Now 2.1 + 1.5 = 3.6 s from the start: play has begun at 3 s, and a check made at 2 s would
  // have shown its verdict by then.
  advance(1.5);
  EXPECT_TRUE(hud->messages.empty()) << "no verdict before play";
  EXPECT_TRUE(game->logged("ParkCheck outside play (None): ignored"));
}

TEST_F(GearTest, TheSelectorIsTheVehiclePackagesLiveGearSelector) {
  begin();
  EXPECT_EQ(GearSelector::live(), GearTogglesUI::Instance.get());
  EXPECT_TRUE(GearTogglesUI::Instance->gearCall) << "the gear button registered itself";
  object("Hud/PlayArea/Gears").setActive(false);
  EXPECT_EQ(GearSelector::live(), nullptr);
}

}  // namespace
}  // namespace bp::test
