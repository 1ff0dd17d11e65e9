// Shared set-up of the garage tests: the real game headless with the shipped garage scenes, a
// double of the advert scheduler, and helpers to read the garage's state: its cars, their
// prices and the stat bars of the car card both garages show.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "game/core/static_variables.h"
#include "game/frontend/ui_input_handler.h"
#include "game/gameplay/car_roster.h"
#include "game/garage/buy_confirmation.h"
#include "game/garage/stat_bar_tween.h"
#include "game/monetisation/ad_manager.h"
#include "tests/common/ad_double.h"
#include "tests/common/game_harness.h"

namespace bp::test {

using testing::AdDouble;

/// The car card of both garage scenes: name, price, owned badge and the four stat bars.
inline const std::string kCard = "Canvas/CarCard/";

/// Whether the four bars of `got` are those of `want` (each within 1e-5); names the bars that
/// differ with both values.
inline ::testing::AssertionResult barsNear(const StatBars& got, const StatBars& want) {
  std::string off;
  for (const auto& [bar, g, w] : {std::tuple{"speed", got.speed, want.speed},
                                  {"brake", got.brake, want.brake},
                                  {"handling", got.handling, want.handling},
                                  {"accel", got.accel, want.accel}})
    if (std::abs(g - w) > 1e-5f) off += fmt::format(" {} {} (want {})", bar, g, w);
  if (off.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "bars off:" << off;
}

class GarageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<bp::testing::GameHarness>();
    ads = std::make_unique<AdDouble>();
    AdManager::instance.set(ads.get());
  }
  void TearDown() override {
    AdManager::instance.set(nullptr);
    game.reset();
  }

  /// Opens `scene` and runs its first frames (every start step has run).
  bool openGarage(const std::string& scene = "CarSelection") {
    if (!game->open(scene)) return false;
    game->frames(2);
    return true;
  }
  Prefs& prefs() { return game->prefs(); }
  StaticVariables& sv() { return StaticVariables::of(game->engine()); }
  int cash() { return prefs().getInt(StaticVariables::sv_iprefMoneyEarned); }
  void setCash(int c) { prefs().setInt(StaticVariables::sv_iprefMoneyEarned, c); }
  std::string vehicle() { return StaticVariables::VehiclesUnlocked(prefs()); }
  std::string bought() {
    return prefs().getString(StaticVariables::sv_prefVehiclesBought, StaticVariables::kDefaultCars);
  }
  GameObject& at(const std::string& path) {
    GameObject* o = game->find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    return o ? *o : game->scene().createObject("missing");
  }
  bool shown(const std::string& path) {
    GameObject* o = game->find(path);
    return o && o->activeInHierarchy();
  }
  float fill(const std::string& path) {
    Image* i = at(path).getComponent<Image>();
    EXPECT_NE(i, nullptr) << path;
    return i ? i->fillAmount : -1.0f;
  }
  /// The scene's car list (the roster prefab), car `i` of it and its price.
  CarRoster& roster() { return *at("Cars").getComponent<CarRoster>(); }
  GameObject& car(int i) { return *roster().cars[static_cast<size_t>(i)].car; }
  int price(int i) { return roster().cars[static_cast<size_t>(i)].price; }
  /// Fill of the car card's stat bar `name` ("Speed", "Brake", "Handling", "Accel").
  float bar(const char* name) { return fill(kCard + name + "/Track/Fill"); }
  void route(const std::string& row) {
    UIInputHandler* r = game->scene().findComponent<UIInputHandler>();
    ASSERT_NE(r, nullptr);
    r->InputRecieved(row);
  }
  /// The buy button, answered Yes when the garage asks.
  void buy() {
    route("BuyCar");
    if (BuyConfirmation::instance && BuyConfirmation::instance->IsAsking())
      BuyConfirmation::instance->Yes();
  }

  std::unique_ptr<bp::testing::GameHarness> game;
  std::unique_ptr<AdDouble> ads;
};

}  // namespace bp::test
