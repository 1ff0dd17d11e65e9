// The showroom set-up ("CarShowroom"): the camera's browsing and pans, the garage interface's
// price count, owned state and purchases, and cars 1 … 9 unlocked by rewarded videos.
#include <gtest/gtest.h>

#include "game/garage/car_stats.h"

#include <string>

#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/garage/camera_handler.h"
#include "game/garage/car_ownership.h"
#include "game/garage/car_selection_ui_handler.h"
#include "game/garage/garage_run_state.h"
#include "game/garage/vehicle_video_manager.h"
#include "tests/garage/garage_fixture.h"

namespace bp::test {
namespace {

class ShowroomTest : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    const int counts[] = {2, 3, 4, 5, 7, 7, 8, 9, 10};
    for (int car = 1; car <= 9; ++car)
      prefs().setInt(videoCountKey(car), counts[car - 1]);
  }
  bool openShowroom() { return openGarage("CarShowroom") && (game->advance(1.0), true); }
  CameraHandler& camera() { return *CameraHandler::staticscript; }
  CarSelectionUIHandler& ui() { return *CarSelectionUIHandler::staticscript; }
  void browseTo(int index) {
    ASSERT_LT(index, roster().count()) << "the showroom has no car " << index;
    while (camera().mi_carIndex < index)
      route("NextCar");
    game->advance(1.5);
  }
  std::string videoButton(int car) {
    return kCard + "WatchVideo/watchvideotounlock" + std::to_string(car);
  }
  int activeCars() {
    int n = 0;
    for (int i = 0; i < roster().count(); ++i)
      n += car(i).activeSelf();
    return n;
  }
};

// Next from car 0 shows car 1 only, pans the camera to its stop and runs its bars.
TEST_F(ShowroomTest, NextFromCarZeroShowsCarOneWithItsBars) {
  ASSERT_TRUE(openShowroom());
  EXPECT_EQ(activeCars(), 1);
  EXPECT_TRUE(car(0).activeSelf());
  route("NextCar");
  game->advance(1.5);
  EXPECT_EQ(camera().CarSelected(), 1);
  EXPECT_TRUE(car(1).activeSelf());
  EXPECT_EQ(activeCars(), 1);
  const StatBars saloon = statBarsOf(roster().carObjects())[1];
  EXPECT_NEAR(bar("Speed"), saloon.speed, 1e-4f);
  EXPECT_NEAR(bar("Brake"), saloon.brake, 1e-4f);
  EXPECT_NEAR(bar("Handling"), saloon.handling, 1e-4f);
  EXPECT_NEAR(bar("Accel"), saloon.accel, 1e-4f);
  EXPECT_NEAR(at("Main Camera").transform().position().x, camera().mv_camPosiArray[1].x, 0.01f);
  EXPECT_EQ(game->text(kCard + "CostPanel/CarCost"), std::to_string(price(1)));
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::CarSelection);
}

// Next on the last car changes nothing on show and leaves the menu state at None.
TEST_F(ShowroomTest, NextOnTheLastCarChangesNothingAndLeavesTheStateAtNone) {
  ASSERT_TRUE(openShowroom());
  const int last = roster().count() - 1;
  browseTo(last);
  const std::string shown = game->text(kCard + "CarName");
  const float speed = bar("Speed");
  route("NextCar");
  game->advance(1.5);
  EXPECT_EQ(camera().CarSelected(), last);
  EXPECT_TRUE(car(last).activeSelf());
  EXPECT_EQ(activeCars(), 1);
  EXPECT_EQ(game->text(kCard + "CarName"), shown);
  EXPECT_EQ(bar("Speed"), speed);
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::None);
  route("PrevCar");
  EXPECT_EQ(sv().enum_MenuState, e_MenuState::CarSelection);
}

// A pan to the third stop refreshes the price and bars of the car on show, not of car 3.
TEST_F(ShowroomTest, APanRefreshesTheCarOnShowNotTheStopsCar) {
  ASSERT_TRUE(openShowroom());
  route("NextCar");
  game->advance(1.0);
  ui().BarInfo("SpeedBar", 0.0f);
  game->advance(1.0);
  camera().CameraChangePosition(3);
  game->advance(0.3);
  EXPECT_EQ(bar("Speed"), 0.0f) << "nothing refreshes before the pan arrives";
  game->advance(1.0);
  EXPECT_NEAR(at("Main Camera").transform().position().x, camera().mv_camPosiArray[2].x, 0.01f);
  EXPECT_EQ(camera().CarSelected(), 1);
  EXPECT_NEAR(bar("Speed"), statBarsOf(roster().carObjects())[1].speed, 1e-4f);
}

// The price counts from the previous car's price to this one's.
TEST_F(ShowroomTest, ThePriceCountsFromTheNeighboursPrice) {
  ASSERT_TRUE(openShowroom());
  browseTo(2);
  ui().CarCost(3);
  game->advance(0.12 + 0.25);
  const int mid = std::stoi(game->text(kCard + "CostPanel/CarCost"));
  EXPECT_GT(mid, price(2));
  EXPECT_LT(mid, price(3));
  game->advance(0.5);
  EXPECT_EQ(game->text(kCard + "CostPanel/CarCost"), std::to_string(price(3)));
}

// Buying car 4 with exactly its price leaves 0 cash, marks it owned (in both strings, so the
// car selection garage has it too), hides its video button and zeroes its count.
TEST_F(ShowroomTest, BuyingCarFourWithExactlyItsPrice) {
  ASSERT_TRUE(openShowroom());
  browseTo(4);
  EXPECT_TRUE(shown(videoButton(4)));
  EXPECT_FALSE(shown(videoButton(3))) << "only the car on show offers its video";
  setCash(price(4));
  buy();
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(bought()[4], '1');
  EXPECT_EQ(vehicle()[4], '1');
  EXPECT_FALSE(shown(videoButton(4)));
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount4), 0);
  EXPECT_TRUE(shown("Canvas/CarSelect"));
  EXPECT_FALSE(shown("Canvas/BuyCar"));
  EXPECT_EQ(game->text("Canvas/Cash/TotalCoins"), "0");
  setCash(1000000);
  buy();
  EXPECT_EQ(cash(), 1000000) << "an owned car is not paid for again";
}

// With the video credit, the purchase unlocks the car even with 0 cash and leaves the cash.
TEST_F(ShowroomTest, TheVideoCreditUnlocksWithNoCash) {
  ASSERT_TRUE(openShowroom());
  setCash(0);
  GarageRunState::of(game->engine()).videounlock = true;
  ui().BuyVehicle(6);
  GarageRunState::of(game->engine()).videounlock = false;
  EXPECT_TRUE(CarOwnership::Owns(prefs(), 6));
  EXPECT_EQ(cash(), 0);
  ui().BuyVehicle(7);
  EXPECT_FALSE(CarOwnership::Owns(prefs(), 7)) << "no credit, no cash: nothing";
}

// Car 1 needs two videos: each watched video takes one off and shows the count; the second
// unlocks the car on show, free of charge. A declined video changes nothing.
TEST_F(ShowroomTest, TwoWatchedVideosUnlockCarOne) {
  ASSERT_TRUE(openShowroom());
  setCash(50);
  browseTo(1);
  ASSERT_TRUE(game->press("watchvideotounlock1"));
  EXPECT_EQ(GarageRunState::of(game->engine()).VideoRewardInt, 1);
  ads->closeVideo(false);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount), 2) << "a declined video counts nothing";
  ASSERT_TRUE(game->press("watchvideotounlock1"));
  ads->closeVideo(true);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount), 1);
  EXPECT_EQ(game->text(videoButton(1) + "/Count"), "1");
  EXPECT_FALSE(CarOwnership::Owns(prefs(), 1));
  ASSERT_TRUE(game->press("watchvideotounlock1"));
  ads->closeVideo(true);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount), 0);
  EXPECT_EQ(game->text(videoButton(1) + "/Count"), "0");
  EXPECT_FALSE(shown(videoButton(1)));
  EXPECT_TRUE(CarOwnership::Owns(prefs(), 1));
  EXPECT_TRUE(shown("Canvas/CarSelect"));
  EXPECT_EQ(cash(), 50);
}

// A credit on a count already at 0 runs the unlock again; used-up buttons are hidden at start.
TEST_F(ShowroomTest, ACreditAtZeroUnlocksAndUsedUpButtonsStartHidden) {
  prefs().setInt(StaticVariables::sv_videoCount5, 0);
  ASSERT_TRUE(openShowroom());
  browseTo(5);
  EXPECT_FALSE(shown(videoButton(5)));
  VehicleVideoManager::videoCountFive(game->engine());
  EXPECT_TRUE(CarOwnership::Owns(prefs(), 5));
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount5), 0);
}

// A video that closes after the player has left the showroom credits nothing.
TEST_F(ShowroomTest, AVideoClosingAfterTheShowroomHasGoneCreditsNothing) {
  ASSERT_TRUE(openShowroom());
  browseTo(2);
  ASSERT_TRUE(game->press("watchvideotounlock2"));
  ASSERT_TRUE(game->open("CarSelection"));
  game->frames(2);
  ads->closeVideo(true);
  EXPECT_EQ(prefs().getInt(StaticVariables::sv_videoCount2), 3);
}

TEST(VehicleVideoButtons, TheCarIsTheNumberAtTheEndOfTheName) {
  struct Case {
    const char* name;
    int car;
  };
  for (const Case& c :
       {Case{"watchvideotounlock1", 1}, Case{"watchvideotounlock7", 7},
        Case{"watchvideotounlock9", 9}, Case{"watchvideotounlock0", 0},
        Case{"watchvideotounlock10", 0}, Case{"WatchVideoToUnlock3", 0}, Case{"Buy", 0}})
    EXPECT_EQ(VehicleVideoManager::carOfButton(c.name), c.car) << c.name;
}

}  // namespace
}  // namespace bp::test
