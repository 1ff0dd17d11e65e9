// Full screen on a screen of another size than the window: the saved full-screen setting makes
// the 1280×720 window cover a 1920×1080 and a 960×720 screen, with the menu laid out to the
// whole screen and no black band at any edge. Each case starts its own Xvfb screen of that size
// (a bare X server, no window manager); without the Xvfb program the test is skipped.
// Screenshots: full_screen_menu_<width>x<height>.png in $BAYPARK_SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <string>

#include "app/runtime.h"
#include "engine/render/bitmap.h"
#include "engine/render/screen.h"
#include "game/core/player_settings.h"
#include "game/core/static_variables.h"
#include "tests/common/window_game.h"
#include "tests/common/xvfb_display.h"

namespace bp::test {
namespace {

using testing::describe;
using testing::pixelAt;

struct ScreenSize {
  int width, height;
};

class FullScreenWindow : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(FullScreenWindow, TheMenuCoversTheWholeScreen) {
  if (!testing::windowPossible()) GTEST_SKIP() << "no display (run under xvfb-run)";
  const ScreenSize s = GetParam();
  testing::XvfbDisplay screen(s.width, s.height);
  if (!screen.error().empty()) GTEST_SKIP() << screen.error();
  testing::WindowGame window;
  baypark::RuntimeConfig rc;  // the 1280×720 window of every launch
  if (std::string why = window.open(rc); !why.empty()) GTEST_SKIP() << why;
  Prefs& prefs = window.runtime().prefs();
  prefs.setInt(StaticVariables::sv_ipreftutorial, 1);
  prefs.setInt("EnableFullScreen", 1);
  prefs.setInt(PlayerSettings::kFullScreen, 1);  // chosen on an earlier launch
  ASSERT_TRUE(window.runtime().start("MenuScene"));
  window.run(5.0, 0.1f);
  const std::string name =
      "full_screen_menu_" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".png";
  const Bitmap b = window.shot(name);
  ASSERT_EQ(b.width(), s.width);
  ASSERT_EQ(b.height(), s.height);
  EXPECT_EQ(screenSize(window.engine()), Vec2(s.width, s.height));
  // The menu's sky and stage reach every edge: nothing near black along them.
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  for (float f : {0.05f, 0.5f, 0.95f}) {
    for (const Vec2 at : {Vec2(w - 3, h * f), Vec2(2, h * f), Vec2(w * f, h - 3), Vec2(w * f, 2)}) {
      const testing::Rgb p = pixelAt(b, at);
      EXPECT_GT(p.r + p.g + p.b, 60) << "black at " << at.x << ", " << at.y << ": " << describe(p);
    }
  }
  // Laid out to the screen: Play in its middle, the bonus at its right edge.
  const Rect play = window.rectOf("Canvas/MenuPage/Play");
  EXPECT_NEAR(play.center().x, w / 2, 2.0f);
  const Rect bonus = window.rectOf("Canvas/MenuPage/TopBar/DailyBonusButton");
  EXPECT_GT(bonus.min.x + bonus.size.x, w - 0.1f * w);
  EXPECT_LT(bonus.min.x + bonus.size.x, w);
}

INSTANTIATE_TEST_SUITE_P(Screens, FullScreenWindow,
                         ::testing::Values(ScreenSize{1920, 1080}, ScreenSize{960, 720}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace bp::test
