// Every car of the garage drives at a speed a player can park at: each car prefab found in
// assets/prefabs/cars, on a flat floor, driven with the pedals as the HUD gives them (full
// throttle while held). A tap moves it a little, a hold settles at its parking speed forward
// and in reverse, and from that speed the brake stops it well inside a bay's length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/vehicle/car_controller.h"
#include "tests/common/game_harness.h"

namespace bp {
namespace {

/// The car prefabs under assets/prefabs/cars, by file name: the variants of a base car (each
/// holds what differs from its base_*.json) and any car written out whole (a CarController).
std::vector<std::string> carPrefabs() {
  std::vector<std::string> out;
  const std::filesystem::path dir = std::filesystem::path(BAYPARK_ASSET_DIR) / "prefabs/cars";
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream f(e.path());
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (e.path().filename().string().rfind("base_", 0) == 0) continue;
    if (text.find("\"CarController\"") != std::string::npos ||
        text.find("\"prefab\": \"prefabs/cars/base_") != std::string::npos)
      out.push_back("prefabs/cars/" + e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class ParkingSpeed : public ::testing::TestWithParam<std::string> {
 protected:
  ParkingSpeed() {
    game.open("Empty");
    GameObject& g = game.scene().createObject("Ground");
    g.layer = game.engine().layers().index("Ground");
    g.transform().setPosition({0, -1, 0});
    g.addComponent<BoxCollider>()->size = {2000, 2, 2000};
    GameObject& o = SceneLoader(game.engine()).instantiate(game.scene(), GetParam());
    o.transform().setPosition({0, 0.1f, 0});
    car = o.getComponentInChildren<CarController>();
    car->readInput = false;
    game.advance(1.0);  // settle on the springs
  }
  void SetUp() override {
    ASSERT_GT(car->parkingSpeedKmh, 0.0f) << GetParam() << " has no parkingSpeedKmh in its tuning";
    ASSERT_GT(car->parkingReverseSpeedKmh, 0.0f)
        << GetParam() << " has no parkingReverseSpeedKmh in its tuning";
    ASSERT_GT(car->throttleRampSeconds, 0.0f) << GetParam() << " has no throttle ramp";
  }
  /// Holds the throttle for `seconds`, then lets go (braking when `brake`) and waits until the
  /// car is at rest; returns the distance travelled (metres) and the fastest speed (km/h) in
  /// `fastest`.
  float drive(double seconds, float& fastest, bool brake = true) {
    const Vec3 start = car->transform().position();
    fastest = 0.0f;
    car->throttleInput = 1.0f;
    const double end = game.engine().time().unscaledTime + seconds;
    while (game.engine().time().unscaledTime < end) {
      game.frames(1);
      fastest = std::max(fastest, std::abs(car->speedKmh));
    }
    car->throttleInput = 0.0f;
    car->brakeInput = brake ? 1.0f : 0.0f;
    game.advanceUntil([&] { return car->speed() < 0.01f; }, 5.0);
    car->brakeInput = 0.0f;
    return glm::length(car->transform().position() - start);
  }

  testing::GameHarness game{{.sceneFolders = {BAYPARK_TEST_DIR "/ui/scenes"}}};
  CarController* car = nullptr;
};

TEST_P(ParkingSpeed, ATapMovesTheCarALittle) {
  float fastest = 0.0f;
  const float moved = drive(0.15, fastest, /*brake=*/false);
  EXPECT_GT(moved, 0.03f) << "a tap of the gas moves the car (fastest " << fastest << ")";
  EXPECT_LT(moved, 0.5f) << "a tap of the gas moves the car " << moved << " m";
  EXPECT_LT(fastest, 4.0f) << "fastest " << fastest;
}

TEST_P(ParkingSpeed, AHoldSettlesAtTheParkingSpeedAndTheBrakeStopsInsideABay) {
  float fastest = 0.0f;
  const float afterOne = drive(1.0, fastest);
  EXPECT_LT(fastest, car->parkingSpeedKmh * 0.9f) << "a second's hold is still below the cap";
  EXPECT_GT(afterOne, 0.5f);

  // Holding on: the speed climbs to the cap and stays at it.
  const Vec3 start = car->transform().position();
  car->throttleInput = 1.0f;
  game.advance(6.0);
  EXPECT_NEAR(car->speedKmh, car->parkingSpeedKmh, 1.0f);
  float highest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    game.frames(1);
    highest = std::max(highest, car->speedKmh);
  }
  EXPECT_LE(highest, car->parkingSpeedKmh + 0.2f);
  // Full brake from the parking speed: stopped within a metre and a half.
  car->throttleInput = 0.0f;
  car->brakeInput = 1.0f;
  const Vec3 braking = car->transform().position();
  game.advanceUntil([&] { return car->speed() < 0.01f; }, 5.0);
  EXPECT_LT(glm::length(car->transform().position() - braking), 1.5f);
  car->brakeInput = 0.0f;
  EXPECT_GT(car->transform().position().z - start.z, 10.0f) << "forward is +Z";

  // Reverse.
  car->shiftToReverse();
  car->throttleInput = 1.0f;
  game.advance(6.0);
  EXPECT_NEAR(-car->speedKmh, car->parkingReverseSpeedKmh, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Cars, ParkingSpeed, ::testing::ValuesIn(carPrefabs()),
                         [](const auto& info) {
                           std::string n = std::filesystem::path(info.param).stem().string();
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace bp
