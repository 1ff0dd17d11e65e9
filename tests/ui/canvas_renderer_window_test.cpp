// Turned UI drawn in a real window: a rectangle's z rotation shows on the screen, its children
// turn with it, and its slanted edges are smoothed. Needs a display: run under
// `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the test is skipped. The screenshot is
// written to $BAYPARK_SCREENSHOT_DIR (default: the working folder) as turned_ui.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "tests/common/window_engine.h"

namespace bp::test {
namespace {

using bp::testing::describe;
using bp::testing::pixelAt;
using bp::testing::Rgb;

const Color kBackground{0.08f, 0.13f, 0.24f, 1};
const Color kYellow{1.0f, 0.78f, 0.24f, 1};
const Color kGreen{0.15f, 0.68f, 0.38f, 1};

/// How far `got` is from `want` (sum of the channel differences, 0..765).
int distance(const Rgb& got, const Color& want) {
  return std::abs(got.r - static_cast<int>(want.r * 255 + 0.5f)) +
         std::abs(got.g - static_cast<int>(want.g * 255 + 0.5f)) +
         std::abs(got.b - static_cast<int>(want.b * 255 + 0.5f));
}

class TurnedUiWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = windowed.open([](TypeRegistry& t) {
      registerRenderTypes(t);
      registerUiTypes(t);
    });
    if (!why.empty()) GTEST_SKIP() << why;
    engine = &windowed.engine();
    engine->addSceneFolder(BAYPARK_TEST_DIR "/ui/scenes");
    ui::installRendering(*engine, windowed.renderer());
    ASSERT_TRUE(engine->loadScene("Empty"));
    canvas = &engine->activeScene().createObject("Canvas");
    canvas->addComponent<Canvas>();
    image(*canvas, "Background", {0, 0}, {1280, 720}, kBackground);
  }

  /// A rectangle of `size` centred `pos` from its parent's centre (canvas units), turned
  /// `degrees` counter-clockwise; an image of `color` unless the colour is clear.
  GameObject& image(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                    float degrees = 0, float radius = 0) {
    GameObject& o = engine->activeScene().createObject(name, &parent);
    auto* rt = o.addComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    o.transform().setLocalEulerAngles({0, 0, degrees});
    if (color.a > 0) {
      auto* img = o.addComponent<Image>();
      img->color = color;
      img->cornerRadius = radius;
    }
    return o;
  }

  Bitmap draw() {
    engine->step(1.0f / 60.0f);
    return windowed.shot("turned_ui.png");
  }

  bp::testing::WindowEngine windowed;
  Engine* engine = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(TurnedUiWindow, TurnedImagesAreDrawnTurnedWithTheirChildren) {
  // A bar a quarter turn about its centre (340, 360) stands upright.
  image(*canvas, "Bar", {-300, 0}, {400, 60}, kYellow, 90, 12);
  // An arm turned a quarter turn carries its hand from the right of (840, 360) to above it.
  GameObject& arm = image(*canvas, "Arm", {200, 0}, {10, 10}, Color{0, 0, 0, 0}, 90);
  image(arm, "Hand", {150, 0}, {80, 80}, kGreen);
  // A square an eighth of a turn round: a diamond at (640, 150) whose edges are slanted.
  image(*canvas, "Diamond", {0, -210}, {200, 200}, kYellow, 45);
  const Bitmap shot = draw();
  ASSERT_EQ(shot.width(), 1280);

  struct Probe {
    const char* what;
    Vec2 at;
    Color want;
  };
  const Probe probes[] = {
      {"the bar's upper part", {340, 360 + 150}, kYellow},
      {"the bar's lower part", {340, 360 - 150}, kYellow},
      {"where the bar's left end lay unturned", {340 - 150, 360}, kBackground},
      {"where its right end lay", {340 + 150, 360}, kBackground},
      {"the hand above the arm", {840, 360 + 150}, kGreen},
      {"where the hand lay unturned", {840 + 150, 360}, kBackground},
      {"the diamond's top point", {640, 150 + 130}, kYellow},
      {"a corner of the unturned square", {640 + 92, 150 + 92}, kBackground},
  };
  for (const Probe& p : probes) {
    const Rgb got = pixelAt(shot, p.at);
    EXPECT_LT(distance(got, p.want), 24) << p.what << ": " << describe(got);
  }

  // Along a row through the diamond's slanted left edge the colour goes from background to
  // yellow through blends (no staircase of whole pixels).
  int blends = 0;
  for (int x = 640 - 160; x < 640; ++x) {
    const Rgb got = pixelAt(shot, {static_cast<float>(x) + 0.5f, 150.5f + 0.3f});
    if (distance(got, kBackground) > 40 && distance(got, kYellow) > 40) ++blends;
  }
  EXPECT_GE(blends, 1) << "the slanted edge is smoothed";
}

}  // namespace
}  // namespace bp::test
