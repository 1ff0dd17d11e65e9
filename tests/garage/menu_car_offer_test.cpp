// The menu's car offer (MenuCarOffer on the offer page of "MenuScene"): a car not yet owned is
// drawn, shown with its bars and unlocked for one rewarded video.
#include "game/garage/menu_car_offer.h"

#include <gtest/gtest.h>

#include "game/garage/car_stats.h"

#include <set>
#include <string>

#include "game/gameplay/car_roster.h"
#include "game/garage/car_ownership.h"
#include "game/retention/local_date.h"
#include "tests/garage/garage_fixture.h"

namespace bp::test {
namespace {

const std::string kPage = "Canvas/UnlockCarWithVideoPage";
const std::string kOffer = kPage + "/Card/CarOffer";
/// The menu's stage: the car list the turntable and the offer share.
const std::string kStage = "StageCars";

class OfferTest : public GarageTest {
 protected:
  /// Opens the menu on the start-up that shows the offer page.
  bool openOffer() {
    prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    prefs().setInt("showAd", 1);
    prefs().setInt("value", 1);
    // Today's daily bonus is claimed already: no bonus pop-up over the offer.
    prefs().setString("CheckDailyBonus", LocalCalendar::todayOf(game->engine()).iso());
    prefs().setInt("CheckDailyBonusDays", 1);
    prefs().setInt("IsDailyBonusClaimed", 1);
    if (!game->open("MenuScene")) return false;
    game->frames(2);
    return true;
  }
  MenuCarOffer& offer() { return *at(kOffer).getComponent<MenuCarOffer>(); }
  /// The car of the stage's list called `name` is showing.
  bool onStage(const std::string& name) { return shown(kStage + "/" + name); }
  /// The stage's car `index` (the list's order) is showing.
  bool onStage(int index) {
    return game->find(kStage)
        ->getComponent<CarRoster>()
        ->carObjects()[static_cast<size_t>(index)]
        ->activeInHierarchy();
  }
  /// Closes the offer page with its close button (there after 5 s).
  void closeOffer() {
    game->advance(5.0);
    ASSERT_TRUE(game->press("Close"));
    game->frames(1);
    ASSERT_FALSE(shown(kPage));
  }
};

// The offer draws a locked car after a second and runs its bars; a watched video makes it owned
// and the remembered car, and says so; the won car stays on the stage when the page closes.
TEST_F(OfferTest, AWatchedVideoGivesTheCarOnOffer) {
  ASSERT_TRUE(openOffer());
  ASSERT_TRUE(shown(kPage)) << game->log().text();
  EXPECT_FALSE(onStage("Hatch")) << "the player's car on the turntable makes way";
  game->advance(2.0);
  const int num = offer().num;
  ASSERT_GE(num, 1);
  ASSERT_LE(num, 19);
  const float speed =
      statBarsOf(
          game->find(kStage)->getComponent<CarRoster>()->carObjects())[static_cast<size_t>(num)]
          .speed;
  EXPECT_NEAR(fill(kOffer + "/Footer/Speed/Track/Fill"), speed, 1e-4f);
  ASSERT_TRUE(game->press("WatchVideo"));
  ads->closeVideo(true);
  EXPECT_TRUE(CarOwnership::Owns(prefs(), num));
  EXPECT_EQ(vehicle()[static_cast<size_t>(num)], '1');
  EXPECT_EQ(prefs().getInt("selectedCar"), num);
  EXPECT_TRUE(shown(kOffer + "/Footer/Congrats"));
  EXPECT_FALSE(shown(kOffer + "/Footer/WatchVideo"));
  closeOffer();
  EXPECT_TRUE(onStage(num)) << "the won car is the player's car now";
  EXPECT_FALSE(onStage("Hatch"));
}

// A declined video changes neither the car string nor the remembered car; closing the page
// puts the player's own car back on the turntable.
TEST_F(OfferTest, ADeclinedVideoChangesNothing) {
  ASSERT_TRUE(openOffer());
  game->advance(1.5);
  ASSERT_TRUE(game->press("WatchVideo"));
  ads->closeVideo(false);
  EXPECT_EQ(vehicle(), StaticVariables::kDefaultCars);
  EXPECT_FALSE(prefs().hasKey("selectedCar"));
  EXPECT_TRUE(shown(kOffer + "/Footer/WatchVideo"));
  const int num = offer().num;
  EXPECT_TRUE(onStage(num));
  closeOffer();
  EXPECT_FALSE(onStage(num));
  EXPECT_TRUE(onStage("Hatch"));
}

// With cars 1 … 18 owned, the offer is always car 19; with every car owned there is no offer.
TEST_F(OfferTest, TheLastLockedCarIsAlwaysTheOneOnOffer) {
  for (uint64_t run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    SetUp();
    game->engine().random().seed(run + 7);
    prefs().setString("vehicle", "11111111111111111110");
    ASSERT_TRUE(openOffer());
    game->advance(1.5);
    EXPECT_EQ(offer().num, 19);
    TearDown();
  }
  SetUp();
  prefs().setString("vehicle", "11111111111111111111");
  ASSERT_TRUE(openOffer());
  EXPECT_FALSE(shown(kPage));
  EXPECT_TRUE(shown("Canvas/MenuPage"));
}

// The draw covers every locked car.
TEST_F(OfferTest, EveryLockedCarCanBeDrawn) {
  ASSERT_TRUE(openOffer());
  game->advance(1.5);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    offer().ShowLockedCar();
    seen.insert(offer().num);
  }
  EXPECT_EQ(seen.size(), 19u);
  EXPECT_EQ(*seen.begin(), 1);
}

}  // namespace
}  // namespace bp::test
