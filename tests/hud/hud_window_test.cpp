// The HUD drawn in a real window over a level of the timer fixture: the driving controls while
// playing, the pause panel, and the level-complete panel, at 1280×720 and at a 4:3 and a 20:9
// screen (the controls keep to their corners). Needs a display: run under
// `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the tests are skipped. Screenshots go to
// $BAYPARK_SCREENSHOT_DIR (default: the working folder) as hud_<what>_<width>x<height>.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_driver.h"
#include "engine/ui/ui_layout.h"
#include "game/core/static_variables.h"
#include "game/frontend/ui_input_handler.h"
#include "game/gameplay/game_manager.h"
#include "game/hud/hud_types.h"
#include "tests/common/window_game.h"

namespace bp::test {
namespace {

using testing::describe;
using testing::Rgb;

/// The colour a HUD image is drawn with, as 0..255 over black (alpha applied).
Rgb drawn(const Image& image) {
  const Color c = image.drawColor();
  return {static_cast<int>(c.r * c.a * 255), static_cast<int>(c.g * c.a * 255),
          static_cast<int>(c.b * c.a * 255)};
}

struct Size {
  int width, height;
};

class HudWindow : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    baypark::RuntimeConfig rc;
    rc.windowWidth = GetParam().width;
    rc.windowHeight = GetParam().height;
    rc.sceneFolders = {BAYPARK_TEST_DIR "/hud/fixtures"};
    if (std::string why = window_.open(rc); !why.empty()) GTEST_SKIP() << why;
    registerHudTypes(engine().types());
    registerRouterTypes(engine().types());
    runtime().prefs().setInt(StaticVariables::sv_ipreftutorial, 1);
    runtime().prefs().setInt(StaticVariables::sv_iprefMoneyEarned, 12000);
    runtime().state().sv_ilevelSelected = 1;
    ASSERT_TRUE(runtime().start("HudTimerFixture"));
  }
  baypark::GameRuntime& runtime() { return window_.runtime(); }
  Engine& engine() { return window_.engine(); }
  void run(double seconds) { window_.run(seconds, 1.0f / 15.0f); }
  Bitmap shot(const std::string& what) {
    return window_.shot("hud_" + what + "_" + std::to_string(GetParam().width) + "x" +
                        std::to_string(GetParam().height) + ".png");
  }
  GameObject& object(const std::string& path) {
    GameObject* o = engine().activeScene().find("HUD/" + path);
    EXPECT_NE(o, nullptr) << "no object HUD/" << path;
    return o ? *o : engine().activeScene().createObject("missing");
  }
  Rect rectOf(const std::string& path) {
    UiLayout layout;
    layout.build(engine());
    const UiNode* n = layout.find(&object(path));
    EXPECT_NE(n, nullptr) << "HUD/" << path << " is not laid out";
    return n ? n->screen : Rect{};
  }
  /// Expects the screenshot to show the Image of `path` (just inside its left edge, at mid
  /// height, clear of its label) in the colour it is drawn with, over the dark fixture.
  void expectDrawn(const Bitmap& b, const std::string& path, int tolerance = 40) {
    const Rect r = rectOf(path);
    const Vec2 probe{r.min.x + r.size.x * 0.08f, r.center().y};
    ASSERT_GE(probe.x, 0.0f) << path << " off the left edge";
    ASSERT_LT(probe.x, static_cast<float>(GetParam().width)) << path << " off the right edge";
    const Rgb got = testing::pixelAt(b, probe);
    const Rgb want = drawn(*object(path).getComponent<Image>());
    EXPECT_NEAR(got.r, want.r, tolerance)
        << path << ": " << describe(got) << " for " << describe(want);
    EXPECT_NEAR(got.g, want.g, tolerance)
        << path << ": " << describe(got) << " for " << describe(want);
    EXPECT_NEAR(got.b, want.b, tolerance)
        << path << ": " << describe(got) << " for " << describe(want);
  }

  testing::WindowGame window_;
};

TEST_P(HudWindow, DrawsTheControlsInTheirCornersThenThePauseAndResultPanels) {
  run(4.0);
  ASSERT_EQ(runtime().state().enum_GameState, e_GameState::Gameplay);
  const Bitmap play = shot("play");
  const float w = static_cast<float>(GetParam().width);
  const float h = static_cast<float>(GetParam().height);
  // Steering bottom left, pedals bottom right, pause top left, reset top right.
  EXPECT_LT(rectOf("Canvas/PlayArea/SteerLeft").max().x, w * 0.3f);
  EXPECT_GT(rectOf("Canvas/PlayArea/Gas").min.x, w * 0.7f);
  EXPECT_GT(rectOf("Canvas/PlayArea/PauseButton").min.y, h * 0.75f);
  EXPECT_GT(rectOf("Canvas/PlayArea/ResetButton").min.x, w * 0.7f);
  for (const char* path :
       {"Canvas/PlayArea/Gas", "Canvas/PlayArea/Brake", "Canvas/PlayArea/SteerLeft",
        "Canvas/PlayArea/SteerRight", "Canvas/PlayArea/Gears/0/On", "Canvas/PlayArea/Gears/1",
        "Canvas/PlayArea/TimerPanel"})
    expectDrawn(play, path);

  ASSERT_TRUE(ui::pressByName(engine().activeScene(), "PauseButton"));
  run(1.0);
  const Bitmap paused = shot("pause");
  expectDrawn(paused, "Canvas/Pause/Panel/Resume");
  // The driving controls are gone: the backdrop (0.75 black over the dark fixture) is there.
  const Rgb under = testing::pixelAt(paused, rectOf("Canvas/Pause").min + Vec2(20, 20));
  EXPECT_LT(under.r + under.g + under.b, 60) << describe(under);
  ASSERT_TRUE(ui::pressByName(engine().activeScene(), "Resume"));
  run(1.5);

  GameManager::staticscript->LevelComplete();
  run(2.5);
  const Bitmap result = shot("result");
  for (const char* path : {"Canvas/LevelComplete/Panel/Next", "Canvas/LevelComplete/Panel/Retry",
                           "Canvas/LevelComplete/Panel/Home"})
    expectDrawn(result, path);
  // Three stars: the gold badge has popped in.
  const Rgb gold = testing::pixelAt(result, rectOf("Canvas/LevelComplete/Panel/Gold").center());
  EXPECT_GT(gold.r, 180) << describe(gold);
  EXPECT_GT(gold.g, 140) << describe(gold);
  EXPECT_LT(gold.b, 140) << describe(gold);
}

TEST_P(HudWindow, DrawsTheFailPanelWithItsButtonsSlidIn) {
  run(4.0);
  GameManager::staticscript->LevelFail();
  run(2.5);
  const Bitmap fail = shot("fail");
  for (const char* path : {"Canvas/LevelFail/Home", "Canvas/LevelFail/More",
                           "Canvas/LevelFail/Retry", "Canvas/LevelFail/Panel/Banner"})
    expectDrawn(fail, path);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, HudWindow,
                         ::testing::Values(Size{1280, 720}, Size{960, 720}, Size{1280, 576}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace bp::test
