/*
 * Checks the generated car models, first as bare meshes for each style and then as a CarModel
 * component loaded from scene JSON. The component tests go through the scene loader, so they also
 * cover how settings reach the model, which child objects it creates and how a misspelt setting is
 * reported.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/render/car_model.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"

namespace bp::test {

TEST(CarModel, EveryStyleHasItsOwnShape) {
  std::set<std::pair<int, int>> shapes;
  // Relies on Suv being the last style; a style added after it would not be tested until this
  // bound and the count of 6 below change.
  for (int s = 0; s <= static_cast<int>(CarStyle::Suv); ++s) {
    CarModelDef d;
    d.style = static_cast<CarStyle>(s);
    const CarMeshes m = buildCarMeshes(d);
    Vec3 mn, mx;
    m.body.bounds(mn, mx);
    // The definition sets only the style, so the expected sizes come from resolved().
    const CarModelDef r = d.resolved();
    EXPECT_NEAR(mx.z - mn.z, r.length, 0.05f) << enumName(d.style);
    EXPECT_NEAR(mx.x - mn.x, r.width, 0.05f) << enumName(d.style);
    // Wheels stand on the ground at the axles.
    for (const Vec3& w : m.wheelPositions) {
      EXPECT_FLOAT_EQ(w.y, r.wheelRadius) << enumName(d.style);
      EXPECT_FLOAT_EQ(std::abs(w.z), r.wheelBase * 0.5f) << enumName(d.style);
    }
    // A style's fingerprint is its vertex count plus its height in whole millimetres. Two styles
    // with equal pairs collapse into one entry, leaving fewer than 6.
    shapes.insert({static_cast<int>(m.body.vertices.size() + m.trim.vertices.size()),
                   static_cast<int>((mx.y - mn.y) * 1000)});
  }
  EXPECT_EQ(shapes.size(), 6u) << "two styles came out alike";
}

class CarModelScene : public ::testing::Test {
 protected:
  CarModelScene() : engine(EngineConfig{}) { registerRenderTypes(engine.types()); }
  // `car` is a JSON object pasted into a one-object scene. "Garage.json" is just the name given to
  // the loader for its messages. The returned object belongs to the engine's scene, so it must not
  // be used after the fixture is gone.
  GameObject& load(const std::string& car) {
    Scene& s = engine.keepAliveScene();
    const auto doc = nlohmann::json::parse(
        R"({"objects": [{"name": "Car", "components": [{"type": "CarModel", "car": )" + car +
        "}]}]}");
    SceneLoader(engine).build(s, doc, "Garage.json");
    s.activate();
    return *s.find("Car");
  }
  Engine engine;
};

TEST_F(CarModelScene, BuildsPartsAsChildrenAndDrivesTheWheels) {
  GameObject& car = load(R"({"style": "Pickup", "bodyColor": [0, 0.4, 1, 1]})");
  for (const char* part : {"Body", "Trim", "Lights", "WheelFL", "WheelFR", "WheelRL", "WheelRR"})
    ASSERT_NE(car.find(part), nullptr) << part;
  auto* body = car.find("Body")->getComponent<MeshRenderer>();
  EXPECT_EQ(body->material().color("_Color"), (Color{0, 0.4f, 1, 1}))
      << "paint is the body's _Color";

  auto* model = car.getComponent<CarModel>();
  // The first angle is the spin and the second the steering, both in degrees. A quarter turn takes
  // the top of the wheel from +Y to +Z, which is checked on a rear wheel because steering does not
  // affect it.
  model->setWheelPose(90, 30);
  const Vec3 front = car.find("WheelFL")->transform().localEulerAngles();
  const Vec3 rear = car.find("WheelRL")->transform().localEulerAngles();
  EXPECT_NEAR(front.y, 30, 1e-3) << "front wheels steer";
  EXPECT_NEAR(rear.y, 0, 1e-3) << "rear wheels do not";
  // Spin turns the wheel about its axle: a point on the tyre's top goes forward.
  const Vec3 top = car.find("WheelRL")->transform().rotation() * Vec3(0, 1, 0);
  EXPECT_NEAR(top.z, 1, 1e-4);
}

TEST_F(CarModelScene, UnknownSettingsAreNamed) {
  try {
    load(R"({"style": "Sedan", "colour": [1, 0, 0, 1]})");
    // Reached only if the load succeeds; FAIL() returns from the test rather than throwing, so the
    // handler below does not see it.
    FAIL() << "no error";
  } catch (const SceneError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Garage.json"), std::string::npos) << what;
    EXPECT_NE(what.find("\"colour\""), std::string::npos) << what;
    EXPECT_NE(what.find("bodyColor"), std::string::npos) << "lists the known settings: " << what;
  }
}

}  // namespace bp::test
