// Opens the WidgetGallery scene in a real window, renders it and checks the screenshot where
// known widgets are. Needs a display: run under `xvfb-run -a -s "-screen 0 1280x720x24"` (or
// with SDL_VIDEODRIVER=offscreen); without one the test is skipped. The screenshot is written
// to $BAYPARK_SCREENSHOT_DIR (default: the working folder) as widget_gallery.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/audio_types.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/swipe_pager.h"
#include "engine/ui/ui_types.h"
#include "tests/common/window_engine.h"

namespace bp::test {

namespace {

using bp::testing::pixelAt;
using bp::testing::Rgb;

::testing::AssertionResult near(const Rgb& got, const Color& want, int tolerance,
                                const char* what) {
  const Rgb w{static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
              static_cast<int>(want.b * 255 + 0.5f)};
  if (std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
      std::abs(got.b - w.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << what << ": pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not near ("
         << w.r << ", " << w.g << ", " << w.b << ")";
}

}  // namespace

class GalleryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = windowed.open([](TypeRegistry& t) {
      registerCoreTypes(t);
      registerRenderTypes(t);
      registerUiTypes(t);
      registerTweenTypes(t);
      registerAudioTypes(t);
    });
    if (!why.empty()) GTEST_SKIP() << why;
    engine = &windowed.engine();
    renderer = &windowed.renderer();
    engine->addSceneFolder(BAYPARK_ASSET_DIR "/scenes");
    ui::installRendering(*engine, *renderer);
    ASSERT_TRUE(engine->loadScene("WidgetGallery"));
  }

  Rect rectOf(const char* path) { return windowed.rectOf(path); }

  bp::testing::WindowEngine windowed;
  Engine* engine = nullptr;
  Renderer* renderer = nullptr;
};

TEST_F(GalleryWindow, ShowsTheWidgetsWhereTheLayoutPutsThem) {
  for (int i = 0; i < 40; ++i)
    engine->step(1.0f / 60.0f);
  const Bitmap shot = windowed.shot("widget_gallery.png");
  ASSERT_EQ(shot.width(), 1280);
  ASSERT_EQ(shot.height(), 720);

  // The play button is green left of its label, below its shine.
  const Rect play = rectOf("Canvas/Controls/PlayButton");
  EXPECT_TRUE(near(pixelAt(shot, play.center() + Vec2(-play.size.x * 0.36f, -play.size.y * 0.25f)),
                   {0.16f, 0.74f, 0.36f, 1}, 12, "play button"));
  // The half-filled bar: fill colour on its left half, the dark track on its right half.
  const Rect bar = rectOf("Canvas/Controls/HalfBar");
  const Vec2 left(bar.min.x + bar.size.x * 0.25f, bar.center().y);
  const Vec2 right(bar.min.x + bar.size.x * 0.75f, bar.center().y);
  EXPECT_TRUE(near(pixelAt(shot, left), {0.96f, 0.32f, 0.2f, 1}, 12, "filled half"));
  EXPECT_TRUE(near(pixelAt(shot, right), {0.25f, 0.27f, 0.34f, 1}, 12, "empty half"));
  // The radial timer is filled three quarters clockwise from the top: the upper-left quarter of
  // its ring is empty (dark), the lower-right is yellow.
  const Rect timer = rectOf("Canvas/Timer");
  const float ring = timer.size.x * 0.36f;
  EXPECT_TRUE(near(pixelAt(shot, timer.center() + Vec2(-ring, ring) * 0.7071f),
                   {0.09f, 0.13f, 0.26f, 1}, 30, "empty quarter of the timer"));
  EXPECT_TRUE(near(pixelAt(shot, timer.center() + Vec2(ring, -ring) * 0.7071f),
                   {1.0f, 0.8f, 0.15f, 1}, 12, "filled part of the timer"));
  // The locked button is drawn with its disabled tint: 0.78 of its grey at half opacity over
  // the panel beside it.
  const Rect locked = rectOf("Canvas/Controls/LockedButton");
  const Vec2 inside = locked.center() + Vec2(-locked.size.x * 0.38f, -locked.size.y * 0.25f);
  const Rgb panel = pixelAt(shot, {locked.min.x - 4, inside.y});
  const Color lockedWant{(0.6f * 0.78f + panel.r / 255.0f) * 0.5f,
                         (0.62f * 0.78f + panel.g / 255.0f) * 0.5f,
                         (0.68f * 0.78f + panel.b / 255.0f) * 0.5f, 1};
  EXPECT_TRUE(near(pixelAt(shot, inside), lockedWant, 10, "disabled button"));
  // The world is drawn behind the canvas: sky at the top centre below the title bar.
  const Rgb sky = pixelAt(shot, {640, 560});
  EXPECT_GT(sky.b, sky.r) << "sky pixel " << sky.r << "," << sky.g << "," << sky.b;
}

TEST_F(GalleryWindow, NextPageButtonSwipesThePagerOnScreen) {
  for (int i = 0; i < 5; ++i)
    engine->step(1.0f / 60.0f);
  ASSERT_TRUE(ui::pressByName(engine->activeScene(), "NextPage"));
  for (int i = 0; i < 40; ++i)
    engine->step(1.0f / 60.0f);
  auto* pager = engine->activeScene().find("Canvas/Pages/Pager")->getComponent<SwipePager>();
  EXPECT_EQ(pager->currentPage(), 1);
  // The second card (blue) now fills the pager's window.
  const Bitmap shot = renderer->capture();
  const Rect window = rectOf("Canvas/Pages/Pager");
  EXPECT_TRUE(
      near(pixelAt(shot, window.center() + Vec2(-window.size.x * 0.35f, window.size.y * 0.35f)),
           {0.25f, 0.72f, 0.95f, 1}, 12, "level 2 card"));
}

}  // namespace bp::test
