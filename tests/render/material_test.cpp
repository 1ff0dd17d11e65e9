/*
 * Checks a material's named properties on their own, then the material a MeshRenderer gets from a
 * loaded scene while a scroller changes it over game time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_types.h"
#include "engine/render/texture_scroller.h"

namespace bp::test {

TEST(Material, NamedPropertiesHaveDefaultsAndKeepWhatIsSet) {
  Material m;
  EXPECT_EQ(m.color("_Color"), (Color{1, 1, 1, 1}));
  EXPECT_EQ(m.color("_SpecColor"), (Color{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(m.texture("_MainTex"), "");
  EXPECT_EQ(m.textureScale("_MainTex"), Vec2(1.0f));
  // "_Tint" is not a built-in name; it exists only once setColor below has added it.
  EXPECT_FALSE(m.hasProperty("_Tint"));

  m.setColor("_Color", {1, 0, 0, 0.5f});
  m.setColor("_Tint", {0, 1, 0, 1});
  m.setTexture("_MainTex", "textures/road.png");
  m.setTextureOffset("_MainTex", {0.25f, 0});
  m.setFloat("_Glossiness", 0.9f);
  EXPECT_EQ(m.color("_Color"), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(m.color("_Tint"), (Color{0, 1, 0, 1}));
  EXPECT_EQ(m.texture("_MainTex"), "textures/road.png");
  EXPECT_EQ(m.textureOffset("_MainTex"), Vec2(0.25f, 0));
  EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0.9f);
  EXPECT_TRUE(m.hasProperty("_Tint"));
}

class MeshRendererTest : public ::testing::Test {
 protected:
  MeshRendererTest() : engine(EngineConfig{}) {
    registerRenderTypes(engine.types());
    engine.addSceneFolder(BAYPARK_TEST_DIR "/render/scenes");
  }
  Engine engine;
};

TEST_F(MeshRendererTest, SceneFieldsBecomeTheMaterialAndGameCodeChangesIt) {
  ASSERT_TRUE(engine.loadScene("Road"));
  auto* road = engine.activeScene().find("Road")->getComponent<MeshRenderer>();
  // Held by reference, so the checks after each advance() read the offset the scroller has written
  // since.
  Material& m = road->material();
  EXPECT_EQ(m.color("_Color"), (Color{0.3f, 0.3f, 0.32f, 1}));
  EXPECT_EQ(m.texture("_MainTex"), "@stripes");
  EXPECT_EQ(m.blend, BlendMode::Opaque);
  // Boxes share one unit mesh stretched by the size, so equal boxes draw instanced.
  EXPECT_EQ(road->meshScale(), Vec3(8, 0.1f, 2));
  auto* other = engine.activeScene().find("Kerb")->getComponent<MeshRenderer>();
  // Compares the pointers, not the contents: both objects must use the very same mesh.
  EXPECT_EQ(road->meshData(), other->meshData());

  // The scroller slides "_MainTex" by its speed per second of game time, wrapping at 1.
  engine.advance(1.0);
  // One second moves the offset by 0.5, half a texture width.
  EXPECT_NEAR(m.textureOffset("_MainTex").x, 0.5f, 0.02f);
  engine.advance(1.0);
  const float x = m.textureOffset("_MainTex").x;
  // After two seconds the offset is at the wrap point and may read 0.99 or 0.01. Taking the
  // smaller of x and 1 - x gives 0.01 for both, so either side passes.
  EXPECT_LT(std::min(x, 1.0f - x), 0.02f) << "wrapped to " << x;
}

}  // namespace bp::test
