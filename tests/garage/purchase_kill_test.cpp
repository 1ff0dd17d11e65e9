// A purchase in the garage is one store transaction: the garage process killed with SIGKILL at
// random moments while it buys car after car never leaves the player with less cash and without
// the car, nor with the car and the cash. Each round starts a child that opens the shipped garage
// ("CarSelection") on the round's saved progress and buys the cars in order through the buy
// button's operation; the parent kills it a random moment into a random purchase and then reads
// the saved progress.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/runtime.h"
#include "engine/store/prefs.h"
#include "game/core/car_catalog.h"
#include "game/core/static_variables.h"
#include "game/garage/car_selection_handler.h"
#include "tests/common/game_harness.h"
#include "tests/common/temp_dir.h"

namespace bp::test {
namespace {

constexpr int kStartCash = 300000;

// The prices of the car list the garage plays (the game's asset folder).
std::vector<int> rosterPrices() {
  const CarCatalog catalog = CarCatalog::read(baypark::defaultAssetDir());
  std::vector<int> out;
  for (const CatalogCar& c : catalog.cars())
    out.push_back(c.price);
  return out;
}

/// The child: the garage, buying every car in list order; one byte down `ready` once the scene
/// is open, one per purchase after.
[[noreturn]] void runGarage(const std::string& dir, int ready) {
  alarm(30);  // an orphaned child must not outlive a crashed parent for long
  {
    bp::testing::GameHarness game({.dataDir = dir});
    if (!game.open("CarSelection")) _exit(3);
    game.frames(2);
    const char byte = 1;
    if (write(ready, &byte, 1) != 1) _exit(5);
    CarSelectionHandler* garage = CarSelectionHandler::Instance.get();
    if (!garage) _exit(4);
    for (int car = 1; car < garage->carCount(); ++car) {
      StaticVariables::of(game.engine()).carIndex = car;
      garage->BuyBtnClick(car);
      if (write(ready, &byte, 1) != 1) _exit(5);
    }
  }
  _exit(0);
}

TEST(PurchaseKill, AKilledGarageNeverTakesCashWithoutTheCarNorGivesTheCarForFree) {
  const std::vector<int> prices = rosterPrices();
  ASSERT_GE(prices.size(), 2u);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // The kills fall inside the purchases: each round lets the garage finish a random number of
  // them, then kills it a random moment into the next (up to the time this machine's garage takes
  // for one purchase, measured with a garage left to finish). A loaded machine slows the child
  // and the parent alike, so the kills still land while purchases run.
  const auto timePurchaseUs = [&] {
    bp::testing::TempDir dir;
    {
      Prefs prefs({.dataDir = dir.path(), .log = [](std::string_view) {}});
      EXPECT_TRUE(prefs.setInt(StaticVariables::sv_iprefMoneyEarned, kStartCash));
    }
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      runGarage(dir.path(), fds[1]);
    }
    close(fds[1]);
    char byte = 0;
    EXPECT_EQ(read(fds[0], &byte, 1), 1);
    // Up to the last purchase, not the exit: closing the store after it is not a purchase.
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    int purchases = 0;
    while (read(fds[0], &byte, 1) == 1) {
      last = std::chrono::steady_clock::now();
      ++purchases;
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(last - start).count();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<int>(std::clamp<long long>(us / std::max(purchases, 1), 20, 2000));
  };
  // The quickest of three: a first, cold run is slower than the rounds that follow.
  const int purchaseUs = std::min({timePurchaseUs(), timePurchaseUs(), timePurchaseUs()});
  std::uniform_int_distribution<int> delayUs(0, purchaseUs);
  std::uniform_int_distribution<int> finishedFirst(0, static_cast<int>(prices.size()) - 3);
  int boughtTotal = 0, killedMidway = 0;
  constexpr int kRounds = 220;
  for (int round = 0; round < kRounds; ++round) {
    bp::testing::TempDir dir;
    {
      Prefs prefs({.dataDir = dir.path(), .log = [](std::string_view) {}});
      ASSERT_TRUE(prefs.setInt(StaticVariables::sv_iprefMoneyEarned, kStartCash));
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      runGarage(dir.path(), fds[1]);
    }
    close(fds[1]);
    char byte = 0;
    ASSERT_EQ(read(fds[0], &byte, 1), 1) << "the garage did not open in round " << round;
    int acked = 0;
    for (const int first = finishedFirst(rng); acked < first && read(fds[0], &byte, 1) == 1;)
      ++acked;
    const int wait = delayUs(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    kill(pid, SIGKILL);
    while (read(fds[0], &byte, 1) == 1)
      ++acked;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0)
        << "the garage failed with exit code " << WEXITSTATUS(status) << " in round " << round;
    if (WIFSIGNALED(status) && acked < static_cast<int>(prices.size()) - 1) ++killedMidway;

    Prefs prefs({.dataDir = dir.path(), .log = [](std::string_view) {}});
    const std::string vehicle = StaticVariables::VehiclesUnlocked(prefs);
    const std::string bought =
        prefs.getString(StaticVariables::sv_prefVehiclesBought, StaticVariables::kDefaultCars);
    int spent = 0, owned = 0, latest = 0;
    for (size_t car = 1; car < prices.size(); ++car) {
      const bool inVehicle = car < vehicle.size() && vehicle[car] == '1';
      const bool inBought = car < bought.size() && bought[car] == '1';
      ASSERT_EQ(inVehicle, inBought) << "car " << car << " owned in one string only, round "
                                     << round << " (killed after " << wait << " us)";
      if (inVehicle) {
        spent += prices[car];
        ++owned;
        latest = static_cast<int>(car);
      }
    }
    ASSERT_EQ(prefs.getInt(StaticVariables::sv_iprefMoneyEarned), kStartCash - spent)
        << owned << " cars owned, round " << round << " (killed after " << wait << " us)";
    ASSERT_GE(owned, acked) << "a purchase the garage finished was lost, round " << round;
    ASSERT_LE(owned, acked + 1) << "round " << round;
    ASSERT_EQ(StaticVariables::LatestLevelUnlocked(prefs), latest) << "round " << round;
    boughtTotal += owned;
  }
  RecordProperty("rounds", kRounds);
  RecordProperty("killed_mid_purchases", killedMidway);
  EXPECT_GT(killedMidway, kRounds / 4) << "too few kills landed while purchases ran";
  EXPECT_GT(boughtTotal, 0);
}

}  // namespace
}  // namespace bp::test
