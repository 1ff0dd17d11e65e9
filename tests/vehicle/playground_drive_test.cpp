/*
 * Runs the PhysicsPlayground scene without a window, once under a recorded drive script and once
 * with no input. Both tests build a Playground, which sets up the engine and its systems, then
 * load the scene and advance simulated time. The scripted run is judged by captured log lines and
 * the bay's parked flag, the idle one by how far each vehicle moved.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/physics/physics_world.h"
#include "engine/vehicle/car_controller.h"
#include "engine/vehicle/parking_bay_probe.h"

namespace bp {
namespace {

// The playground as the headless runner plays it: the scene by name, the committed drive
// script through the script player, 20 s of 60 Hz frames.
struct Playground {
  // Types are registered and the scene folder added here, before a test loads the scene. Input is
  // added ahead of the script player, and an empty script name leaves the player out.
  explicit Playground(const std::string& scriptFile) : engine(config()) {
    baypark::registerAllTypes(engine.types());
    // The playground is opened by name outside the game's build list.
    engine.addSceneFolder(engine.assetPath("scenes"));
    input = &engine.addSystem(std::make_unique<Input>(engine));
    if (!scriptFile.empty())
      engine.addSystem(std::make_unique<InputScriptPlayer>(
          engine, InputScript::load(engine.assetPath(scriptFile))));
  }
  // Static because it is called in the constructor's initializer list, before the engine member
  // exists.
  static EngineConfig config() {
    EngineConfig c;
    c.assetDir = BAYPARK_ASSET_DIR;
    return c;
  }
  Engine engine;
  Input* input;
};

TEST(PhysicsPlayground, TheDriveScriptParksTheSedanInsideTheBayFrame) {
  log::setEcho(std::getenv("BAYPARK_ECHO_LOG") != nullptr);
  // The capture is created before the Playground, so a failed load can print what was logged
  // during construction and loading.
  LogCapture log;
  Playground p("scripts/drive.txt");
  ASSERT_TRUE(p.engine.loadScene("PhysicsPlayground")) << log.text();
  p.engine.advance(20.0);
  EXPECT_TRUE(log.contains("PhysicsPlayground: car 'Sedan' parked inside bay 'Bay1'"))
      << log.text();
  EXPECT_TRUE(log.contains("PhysicsPlayground: 'TriggerZone' entered by 'Sedan'")) << log.text();
  auto* bay = p.engine.activeScene().findByName("Bay1")->getComponent<ParkingBayProbe>();
  const Vec3 at = p.engine.activeScene().findByName("Sedan")->transform().position();
  EXPECT_TRUE(bay->parked) << "the Sedan stands at " << at.x << ", " << at.z << "; the bay is at "
                           << bay->transform().position().x << ", "
                           << bay->transform().position().z;
  EXPECT_EQ(log.count("[error]"), 0) << log.text();
  log::setEcho(true);
}

TEST(PhysicsPlayground, WithoutInputEveryVehicleStaysWhereItWasPlaced) {
  log::setEcho(false);
  Playground p("");
  ASSERT_TRUE(p.engine.loadScene("PhysicsPlayground"));
  p.engine.advance(4.0);  // the truck and its trailer settle on their springs
  Scene& s = p.engine.activeScene();
  // Positions are recorded only after the settling time, so the 1 cm limit applies to drift over
  // the next 10 s and not to the springs compressing.
  std::vector<std::pair<GameObject*, Vec3>> start;
  for (const char* n : {"Sedan", "SimpleCar", "Truck", "Trailer"}) {
    GameObject* o = s.findByName(n);
    ASSERT_NE(o, nullptr) << n;
    start.emplace_back(o, o->transform().position());
  }
  p.engine.advance(10.0);
  for (auto& [o, pos] : start)
    EXPECT_LT(glm::length(o->transform().position() - pos), 0.01f)
        << o->name() << " moved " << glm::length(o->transform().position() - pos) << " m";
  // Echo is turned back on for tests that run later in the same process.
  log::setEcho(true);
}

}  // namespace
}  // namespace bp
