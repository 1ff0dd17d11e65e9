// The whole game run headless on the level-play fixture scenes (tests/fixtures: TimerFixture,
// CrashFixture, TruckFixture), with doubles for the HUD and the advert scheduler that record
// what the level rules ask of them. The timer and crash fixtures drive two of the garage's
// saloons (prefabs/cars/car_sedan.json) with the parking speed and the throttle ramp turned off in
// the fixture, so their scripted drives (tests/scripts) keep the pace they were timed at.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/ui_types.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/vehicle_types.h"
#include "game/core/static_variables.h"
#include "game/sound/sound_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/gameplay_types.h"
#include "game/gameplay/player_manager.h"
#include "game/hud/ui_handler.h"
#include "game/monetisation/ad_manager.h"
#include "tests/common/ad_double.h"
#include "tests/common/game_harness.h"
#include "tests/common/temp_dir.h"

namespace bp::test {

/// Records every HUD call of the level rules.
class HudDouble : public Component, public LevelHud {
 public:
  std::vector<Stars> completions;
  int fails = 0;
  std::vector<std::string> messages;

  HudDouble() { LevelHud::bindLive(this); }
  void LevelCompleteUI(Stars stars) override { completions.push_back(stars); }
  void LevelFailUI() override { ++fails; }
  void ParkBetterMessageIn(std::string message) override { messages.push_back(message); }
};

using testing::AdDouble;

struct LevelOptions {
  std::string scene = "TimerFixture";
  int level = 1;
  int car = 1;
  /// sv_iselectedCar as the menu or the router last wrote it (-1: leave it at 0).
  int staleSelectedCar = -1;
  /// Saved "sv_ipreftutorial" before the scene opens (1: tutorial done).
  int tutorialDone = 1;
  /// Saved "sv_iprefLevels" before the scene opens (0: leave absent).
  int prefLevels = 0;
  /// Input script under tests/scripts (empty: none).
  std::string script;
  /// Extra folders of scenes (generated fixtures).
  std::vector<std::string> sceneFolders;
};

class LevelTest : public ::testing::Test {
 protected:
  /// Starts a fresh game run set up as `o` says (types, saved progress, shared state, the
  /// doubles), without opening a scene.
  void startRun(const LevelOptions& o) {
    testing::HarnessOptions h;
    h.sceneFolders = {BAYPARK_TEST_DIR "/fixtures"};
    for (const auto& f : o.sceneFolders)
      h.sceneFolders.push_back(f);
    if (!o.script.empty())
      h.scriptFile = o.script[0] == '/' ? o.script : BAYPARK_TEST_DIR "/scripts/" + o.script;
    game.reset();  // before the next harness: the old one restores the log echo when it goes
    game = std::make_unique<testing::GameHarness>(h);
    TypeRegistry& types = game->engine().types();
    registerPhysicsTypes(types);
    registerVehicleTypes(types);
    registerUiTypes(types);
    registerSoundTypes(types);
    registerGameplayTypes(types);
    if (o.tutorialDone) game->prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    if (o.prefLevels) game->prefs().setInt(StaticVariables::sv_iprefLevels, o.prefLevels);
    sv().sv_ilevelSelected = o.level;
    sv().currentVehicleNum = o.car;
    if (o.staleSelectedCar >= 0) sv().sv_iselectedCar = o.staleSelectedCar;
    Scene& keep = game->engine().keepAliveScene();
    hud = keep.createObject("HudDouble").addComponent<HudDouble>();
    ads = keep.createObject("AdDouble").addComponent<AdDouble>();
  }

  /// Opens `o.scene` with the level and car chosen as the level-selection screen would.
  /// Returns false (and fails the test, with the log) when the scene did not open.
  bool openLevel(const LevelOptions& o = {}) {
    startRun(o);
    const bool opened = game->open(o.scene);
    if (!opened) ADD_FAILURE() << game->log().text();
    return opened;
  }

  /// Writes a copy of fixture scene `base` changed by `edit` as scene `name` into a folder of
  /// this test; returns the folder (for LevelOptions::sceneFolders).
  std::string variant(const std::string& base, const std::string& name,
                      const std::function<void(nlohmann::json&)>& edit) {
    std::ifstream in(std::string(BAYPARK_TEST_DIR "/fixtures/") + base + ".json");
    nlohmann::json doc = nlohmann::json::parse(in);
    edit(doc);
    variants_.write(name + ".json", doc.dump(1));
    return variants_.path();
  }
  /// The scene entry of the object at `path` ("Levels/Level1/Bay0") in a scene document.
  static nlohmann::json& entry(nlohmann::json& doc, const std::string& path) {
    nlohmann::json* list = &doc["objects"];
    nlohmann::json* found = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string name =
          path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      found = nullptr;
      for (auto& e : *list)
        if (e.value("name", "") == name) found = &e;
      if (!found) throw std::runtime_error("no entry " + path);
      if (slash == std::string::npos) break;
      list = &(*found)["children"];
      start = slash + 1;
    }
    return *found;
  }
  /// The component entry of `type` on the object entry `e`.
  static nlohmann::json& component(nlohmann::json& e, const std::string& type) {
    for (auto& c : e["components"])
      if (c.value("type", "") == type) return c;
    throw std::runtime_error("no component " + type);
  }

  Engine& engine() { return game->engine(); }
  /// The run's shared state.
  StaticVariables& sv() { return game->state(); }
  Scene& scene() { return game->scene(); }
  Prefs& prefs() { return game->prefs(); }
  GameManager& gm() { return *GameManager::staticscript; }
  GameObject& object(const std::string& path) {
    GameObject* o = game->find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    return *o;
  }
  /// The car being driven.
  GameObject& car() { return *gm().currentCar(); }
  Vec3 carPosition() { return car().transform().position(); }
  PlayerManager& player() { return *PlayerManager::staticscript; }
  AudioSystem& audio() { return *engine().service<AudioSystem>(); }

  void advance(double seconds) { game->advance(seconds); }
  template <class Pred>
  bool advanceUntil(Pred pred, double maxSeconds) {
    return game->advanceUntil(pred, maxSeconds);
  }
  /// Runs until the attempt has begun (the state is Gameplay).
  void untilPlaying() {
    ASSERT_TRUE(advanceUntil([&] { return sv().enum_GameState == e_GameState::Gameplay; }, 5.0))
        << "state " << enumName(sv().enum_GameState);
  }
  /// Puts the car at `position` facing `yaw` degrees (teleport) and lets it settle.
  void placeCar(const Vec3& position, float yaw = 0.0f, double settle = 0.5) {
    car().transform().setPositionAndRotation(position, quatFromEuler({0, yaw, 0}));
    advance(settle);
  }
  /// Holds the throttle (or the brake when negative) until `pred` holds.
  template <class Pred>
  bool driveUntil(Pred pred, double maxSeconds, bool reverse = false) {
    game->input().injectKey(reverse ? Key::Down : Key::Up, true);
    const bool ok = advanceUntil(pred, maxSeconds);
    game->input().injectKey(reverse ? Key::Down : Key::Up, false);
    return ok;
  }
  /// Brakes until the car stands still.
  void stopCar() {
    game->input().injectKey(Key::Down, true);
    advanceUntil([&] { return glm::length(car().getComponent<RigidBody>()->velocity()) < 0.05f; },
                 10.0);
    game->input().injectKey(Key::Down, false);
    advance(0.3);
  }
  /// Presses the UI object called `name` as a finger would.
  bool press(const std::string& name) { return ui::pressByName(scene(), name); }
  /// Audio events of a clip that started playing.
  int plays(const std::string& clip) {
    return static_cast<int>(audio().eventsOf(AudioEvent::Kind::Play, clip).size());
  }

  testing::TempDir variants_;
  std::unique_ptr<testing::GameHarness> game;
  HudDouble* hud = nullptr;
  AdDouble* ads = nullptr;
};

}  // namespace bp::test
