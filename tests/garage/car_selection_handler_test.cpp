// The car selection garage ("CarSelection"): browsing with the click lock, the price, owned
// state and stat bars, buying with cash, selecting and going back, on the shipped scene.
#include "game/garage/car_selection_handler.h"

#include <gtest/gtest.h>

#include "game/core/car_catalog.h"
#include "game/garage/car_ownership.h"
#include "game/garage/car_stats.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "tests/garage/garage_fixture.h"

namespace bp::test {
namespace {

class CarSelectionTest : public GarageTest {
 protected:
  CarSelectionHandler& garage() { return *CarSelectionHandler::Instance; }
  void next() {
    route("NextCar");
    game->advance(1.6);
  }
};

// A new player opens the garage: the hatch stands on the stage, owned, with its bars; the
// select button is the one action; the cash shows; the advert scheduler hears "Upgrade".
TEST_F(CarSelectionTest, ANewPlayerSeesTheHatchOwnedWithItsBars) {
  setCash(1234);
  sv().sv_ilevelSelected = 3;
  ASSERT_TRUE(sv().canDisplayAd);
  ASSERT_TRUE(openGarage());
  EXPECT_FALSE(sv().canDisplayAd) << "no car offer on the menu for the rest of the run";
  EXPECT_EQ(sv().carIndex, 0);
  EXPECT_TRUE(car(0).activeSelf());
  EXPECT_FALSE(car(1).activeSelf());
  EXPECT_TRUE(shown("Canvas/CarSelect"));
  EXPECT_FALSE(shown("Canvas/BuyCar"));
  EXPECT_TRUE(shown(kCard + "OwnedBadge"));
  EXPECT_EQ(game->text("Canvas/Cash/TotalCoins"), "1234");
  EXPECT_EQ(game->text(kCard + "CarName"), "Hatch");
  game->advance(1.0);
  const StatBars hatch = statBarsOf(roster().carObjects())[0];
  EXPECT_NEAR(bar("Speed"), hatch.speed, 1e-4f);
  EXPECT_NEAR(bar("Brake"), hatch.brake, 1e-4f);
  EXPECT_NEAR(bar("Handling"), hatch.handling, 1e-4f);
  EXPECT_NEAR(bar("Accel"), hatch.accel, 1e-4f);
  ASSERT_EQ(ads->reports.size(), 1u);
  EXPECT_EQ(ads->reports[0].page, PageType::Upgrade);
  EXPECT_EQ(ads->reports[0].level, 3);
}

// Next slides the car on from the entry marker to the stage and the old one off to the exit.
TEST_F(CarSelectionTest, NextSlidesTheCarOnToTheStage) {
  ASSERT_TRUE(openGarage());
  route("NextCar");
  EXPECT_EQ(sv().carIndex, 1);
  game->advance(1.7);
  EXPECT_TRUE(car(1).activeSelf());
  const Vec3 stage = at("Markers/Pos2").transform().position();
  EXPECT_NEAR(car(1).transform().position().x, stage.x, 0.01f);
  EXPECT_NEAR(car(1).transform().position().z, stage.z, 0.01f);
  EXPECT_FALSE(car(0).activeSelf()) << "the car that left is put away";
  EXPECT_EQ(game->text(kCard + "PricePanel/CarCost"), std::to_string(price(1)));
  EXPECT_EQ(game->text(kCard + "CarName"), "Saloon");
  EXPECT_TRUE(shown("Canvas/BuyCar"));
  EXPECT_FALSE(shown("Canvas/CarSelect"));
}

// A press during the 1.5 s slide is not lost: the last one is carried out as the slide ends
// (one only, however many came), and the car it brings ends on the stage like any other.
TEST_F(CarSelectionTest, APressDuringTheSlideIsKeptForItsEnd) {
  struct Case {
    const char* what;
    int startCar;
    std::vector<const char*> duringSlide;
    int carAtOnce;
    int carAfterSlide;
  };
  const int last = CarCatalog::of(game->engine()).count() - 1;
  const Case cases[] = {
      {"a double tap on next", 0, {"NextCar"}, 1, 2},
      {"three taps: one kept", 0, {"NextCar", "NextCar"}, 1, 2},
      {"next then back: the last one kept", 0, {"PrevCar"}, 1, 0},
      {"back then next", 2, {"NextCar"}, 1, 2},
      {"a kept press past the end does nothing", last - 1, {"NextCar"}, last, last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    game->prefs().setString("vehicle", std::string(static_cast<size_t>(last + 1), '1'));
    game->prefs().setInt("selectedCar", c.startCar);
    ASSERT_TRUE(openGarage());
    route(c.startCar == 2 ? "PrevCar" : "NextCar");
    for (const char* press : c.duringSlide) {
      game->advance(0.3);
      route(press);
    }
    EXPECT_EQ(sv().carIndex, c.carAtOnce) << "nothing moves before the slide ends";
    game->advance(1.5);
    EXPECT_EQ(sv().carIndex, c.carAfterSlide);
    game->advance(1.7);
    EXPECT_EQ(sv().carIndex, c.carAfterSlide) << "one kept press moves one car";
    const Vec3 stage = at("Markers/Pos2").transform().position();
    EXPECT_NEAR(car(c.carAfterSlide).transform().position().x, stage.x, 0.01f);
    EXPECT_NEAR(car(c.carAfterSlide).transform().position().z, stage.z, 0.01f);
    EXPECT_EQ(game->text(kCard + "CarName"), roster().nameOf(c.carAfterSlide));
    route("NextCar");
    EXPECT_EQ(sv().carIndex, std::min(c.carAfterSlide + 1, last)) << "the next press is at once";
    TearDown();
  }
}

// Browsing back to car 0 shows its own bars again; presses past either end do nothing.
TEST_F(CarSelectionTest, BackToCarZeroShowsItsBarsAndTheEndsHold) {
  ASSERT_TRUE(openGarage());
  route("PrevCar");
  EXPECT_EQ(sv().carIndex, 0);
  const std::vector<StatBars> bars = statBarsOf(roster().carObjects());
  next();
  EXPECT_NEAR(bar("Speed"), bars[1].speed, 1e-4f);
  route("PrevCar");
  game->advance(1.6);
  EXPECT_EQ(sv().carIndex, 0);
  EXPECT_TRUE(barsNear({bar("Speed"), bar("Brake"), bar("Handling"), bar("Accel")}, bars[0]));
  for (int i = 0; i < roster().count() + 2; ++i)
    next();
  EXPECT_EQ(sv().carIndex, roster().count() - 1);
}

// Cash equal to the price buys the car and leaves 0; one less changes nothing.
TEST_F(CarSelectionTest, CashEqualToThePriceBuysAndOneLessDoesNot) {
  for (const int less : {0, 1}) {
    SCOPED_TRACE(less ? "one less than the price" : "exactly the price");
    SetUp();
    ASSERT_TRUE(openGarage());
    next();
    const int p = price(1);
    setCash(p - less);
    buy();
    EXPECT_EQ(cash(), less ? p - 1 : 0);
    EXPECT_EQ(vehicle()[1], less ? '0' : '1');
    EXPECT_EQ(shown("Canvas/CarSelect"), !less);
    EXPECT_EQ(game->text("Canvas/Cash/TotalCoins"), std::to_string(cash()));
    TearDown();
  }
}

// Buying car 3 marks it in both car strings, remembers it as the latest purchase and shows the
// select button in place of buy without browsing. Buying it again costs nothing.
TEST_F(CarSelectionTest, BuyingCarThreeMarksItAndSelectReplacesBuy) {
  ASSERT_TRUE(openGarage());
  for (int i = 0; i < 3; ++i)
    next();
  setCash(price(3) + 500);
  buy();
  EXPECT_EQ(vehicle()[3], '1');
  EXPECT_EQ(bought()[3], '1');
  EXPECT_EQ(StaticVariables::LatestLevelUnlocked(prefs()), 3);
  EXPECT_EQ(cash(), 500);
  EXPECT_TRUE(shown("Canvas/CarSelect"));
  EXPECT_FALSE(shown("Canvas/BuyCar"));
  EXPECT_TRUE(shown(kCard + "OwnedBadge"));
  garage().BuyBtnClick(3);
  EXPECT_EQ(cash(), 500) << "an owned car is not paid for twice";
}

// Two purchases in one visit each compare with the cash left; cash earned while the garage is
// open counts for the next one.
TEST_F(CarSelectionTest, EachPurchaseSeesTheCashLeftAndCashEarnedMeanwhile) {
  ASSERT_TRUE(openGarage());
  setCash(price(1) + price(2) - 1);
  next();
  buy();
  EXPECT_EQ(cash(), price(2) - 1);
  next();
  buy();
  EXPECT_EQ(vehicle()[2], '0');
  setCash(cash() + 1);  // a coin grant arrives
  buy();
  EXPECT_EQ(vehicle()[2], '1');
  EXPECT_EQ(cash(), 0);
}

// The garage opens on the remembered car with its bars, leaving the price text as the scene set
// it; a remembered car outside the list or not owned opens at car 0, with a log line.
TEST_F(CarSelectionTest, StartsAtTheRememberedCarOrAtCarZero) {
  struct Case {
    int remembered;
    bool owned;
    int want;
    const char* log;
  };
  for (const Case& c : {Case{3, true, 3, ""}, Case{3, false, 0, "remembered car 3 is not owned"},
                        Case{25, true, 0, "remembered car 25 is not one of the"},
                        Case{-2, true, 0, "remembered car -2 is not one of the"}}) {
    SCOPED_TRACE("remembered " + std::to_string(c.remembered));
    SetUp();
    prefs().setInt("selectedCar", c.remembered);
    if (c.owned) prefs().setString("vehicle", "11111111111111111111");
    ASSERT_TRUE(openGarage());
    game->advance(1.0);
    EXPECT_EQ(sv().carIndex, c.want);
    EXPECT_TRUE(car(c.want).activeSelf());
    if (c.want != 0) {
      EXPECT_FALSE(car(0).activeSelf());
      EXPECT_NEAR(bar("Speed"), statBarsOf(roster().carObjects())[c.want].speed, 1e-4f)
          << "the remembered car's bars at start-up";
      EXPECT_EQ(game->text(kCard + "PricePanel/CarCost"), "");
    }
    if (*c.log) {
      EXPECT_TRUE(game->logged(c.log)) << game->log().text();
    }
    TearDown();
  }
}

// Select drives the car on show: currentVehicleNum and "selectedCar", then the loading screen
// towards "LevelSelection". The router's "CarSelect" does the same.
TEST_F(CarSelectionTest, SelectNamesTheCarForTheLevelAndOpensLevelSelection) {
  for (const bool router : {false, true}) {
    SCOPED_TRACE(router ? "router CarSelect" : "SelectBtnClicked");
    SetUp();
    prefs().setString("vehicle", "11100000000000000000");
    ASSERT_TRUE(openGarage());
    next();
    next();
    if (router)
      route("CarSelect");
    else
      garage().SelectBtnClicked();
    EXPECT_EQ(sv().currentVehicleNum, 2);
    EXPECT_EQ(prefs().getInt("selectedCar"), 2);
    EXPECT_EQ(sv().sv_sLoadScene, "LevelSelection");
    game->frames(1);
    EXPECT_EQ(game->scene().name(), "LoadScene");
    TearDown();
  }
}

// Back puts carIndex to 0 and, a second later, opens the menu directly.
TEST_F(CarSelectionTest, BackLeavesAfterOneSecond) {
  ASSERT_TRUE(openGarage());
  game->prefs().setInt("sv_ipreftutorial", 1);  // the menu keeps a player past the tutorial
  next();
  ASSERT_TRUE(game->press("Back"));
  EXPECT_EQ(sv().carIndex, 0);
  game->advance(0.9);
  EXPECT_EQ(game->scene().name(), "CarSelection");
  game->advance(0.3);
  EXPECT_EQ(game->scene().name(), "MenuScene");
}

// Keys browse and buy as the buttons do: Right / Left step, Return buys or selects.
TEST_F(CarSelectionTest, KeysBrowseAndReturnBuysOrSelects) {
  ASSERT_TRUE(openGarage());
  setCash(price(1));
  auto tap = [&](Key k) {
    game->input().injectKey(k, true);
    game->frames(1);
    game->input().injectKey(k, false);
    game->frames(1);
  };
  tap(Key::Right);
  EXPECT_EQ(sv().carIndex, 1);
  game->advance(1.6);
  tap(Key::Return);
  EXPECT_TRUE(BuyConfirmation::instance->IsAsking()) << "BUY asks first";
  EXPECT_EQ(cash(), price(1)) << "the key that asked is not the answer";
  tap(Key::Return);  // Yes, focused as the question opens
  EXPECT_EQ(vehicle()[1], '1');
  EXPECT_EQ(cash(), 0);
  tap(Key::Return);
  EXPECT_EQ(prefs().getInt("selectedCar"), 1);
  tap(Key::Left);
  EXPECT_EQ(sv().carIndex, 1) << "the scene is leaving; nothing else happens";
}

// BUY asks "Buy <car> for <price>?" before any cash goes; No, the back key and a key answer
// leave or buy as the player says, in both garages.
TEST_F(CarSelectionTest, BuyAsksFirstAndOnlyYesSpendsTheCash) {
  struct Case {
    const char* scene;
    const char* answer;
    bool bought;
  };
  for (const Case& c :
       {Case{"CarSelection", "No", false}, Case{"CarSelection", "Escape", false},
        Case{"CarSelection", "Right Return", false}, Case{"CarSelection", "Yes", true},
        Case{"CarShowroom", "No", false}, Case{"CarShowroom", "Return", true}}) {
    SCOPED_TRACE(std::string(c.scene) + ", answered " + c.answer);
    SetUp();
    ASSERT_TRUE(openGarage(c.scene));
    setCash(price(1) + 250);
    route("NextCar");
    game->advance(1.6);
    route("BuyCar");
    ASSERT_TRUE(BuyConfirmation::instance && BuyConfirmation::instance->IsAsking());
    EXPECT_EQ(game->text("Canvas/BuyConfirm/Card/Question"),
              "Buy " + roster().nameOf(1) + " for " + BuyConfirmation::CashText(price(1)) + "?");
    EXPECT_EQ(cash(), price(1) + 250);
    const std::string answer = c.answer;
    if (answer == "No" || answer == "Yes") {
      ASSERT_TRUE(game->press(answer));
    } else {
      for (const char* k : {"Right", "Escape", "Return"}) {
        if (answer.find(k) == std::string::npos) continue;
        game->input().injectKey(keyFromName(k), true);
        game->frames(1);
        game->input().injectKey(keyFromName(k), false);
        game->frames(1);
      }
    }
    game->frames(2);
    EXPECT_FALSE(BuyConfirmation::instance->IsAsking());
    EXPECT_EQ(cash(), c.bought ? 250 : price(1) + 250);
    EXPECT_EQ(CarOwnership::Owns(prefs(), 1), c.bought);
    EXPECT_EQ(game->scene().name(), c.scene) << "the answer's key leaves nothing else";
    TearDown();
  }
  EXPECT_EQ(BuyConfirmation::CashText(1500), "1,500");
  EXPECT_EQ(BuyConfirmation::CashText(1234567), "1,234,567");
  EXPECT_EQ(BuyConfirmation::CashText(999), "999");
}

}  // namespace
}  // namespace bp::test
