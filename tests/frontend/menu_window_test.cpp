// The menu drawn in a real window (Xvfb in CI) at 1280×720 and at a tall phone's 20:9
// (1280×576): the title reveal and the buttons sliding in as a frame sequence, the menu, the
// settings page and the daily-bonus panel, with their main actions drawn where the layout puts
// them. Needs a display: run under `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the
// tests are skipped. Screenshots go to $BAYPARK_SCREENSHOT_DIR (default: the working folder) as
// menu_<what>_<width>x<height>.png.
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
#include "game/frontend/slide_ui.h"
#include "game/retention/daily_bonus_script.h"
#include "tests/common/window_game.h"

namespace bp::test {
namespace {

using testing::describe;
using testing::Rgb;

/// Mean colour of a 9×9 patch around `screen` (pixels, y up).
Rgb patch(const Bitmap& b, Vec2 screen) {
  int r = 0, g = 0, bl = 0, n = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = static_cast<int>(screen.x) + dx;
      const int y = b.height() - 1 - (static_cast<int>(screen.y) + dy);
      if (x < 0 || y < 0 || x >= b.width() || y >= b.height()) continue;
      const Rgba8 p = b.at(x, y);
      r += p.r;
      g += p.g;
      bl += p.b;
      ++n;
    }
  return n ? Rgb{r / n, g / n, bl / n} : Rgb{0, 0, 0};
}

int distance(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Size {
  int width, height;
};

class MenuWindow : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    baypark::RuntimeConfig rc;
    rc.windowWidth = GetParam().width;
    rc.windowHeight = GetParam().height;
    if (std::string why = window_.open(rc); !why.empty()) GTEST_SKIP() << why;
    Prefs& prefs = runtime().prefs();
    prefs.setInt(StaticVariables::sv_ipreftutorial, 1);
    prefs.setInt(StaticVariables::sv_iprefMoneyEarned, 12500);
    prefs.setInt("EnableFullScreen", 1);
  }
  /// Marks today's bonus as claimed (no panel over the menu).
  void bonusClaimedToday() {
    Prefs& prefs = runtime().prefs();
    prefs.setString(DailyBonusScript::_dailyBonusStrin, LocalCalendar::todayOf(engine()).iso());
    prefs.setInt(DailyBonusScript::_dailyBonusDaysCount, 2);
    prefs.setInt(DailyBonusScript::_dailyBonusClaimed, 1);
  }
  baypark::GameRuntime& runtime() { return window_.runtime(); }
  Engine& engine() { return window_.engine(); }
  void run(double seconds) { window_.run(seconds, 1.0f / 30.0f); }
  Bitmap shot(const std::string& what) {
    return window_.shot("menu_" + what + "_" + std::to_string(GetParam().width) + "x" +
                        std::to_string(GetParam().height) + ".png");
  }
  Rect rectOf(const std::string& path) { return window_.rectOf(path); }
  /// Expects the image of `path` drawn in its colour just inside its left edge (clear of text).
  void expectDrawn(const Bitmap& b, const std::string& path, int tolerance = 60) {
    const Rect r = rectOf(path);
    const Vec2 probe{r.min.x + std::min(14.0f, r.size.x * 0.1f), r.min.y + r.size.y * 0.5f};
    const Color c = engine().activeScene().find(path)->getComponent<Image>()->drawColor();
    const Rgb want{static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                   static_cast<int>(c.b * 255)};
    const Rgb got = patch(b, probe);
    EXPECT_LT(distance(got, want), tolerance)
        << path << ": " << describe(got) << " for " << describe(want);
  }

  testing::WindowGame window_;
};

// The reveal as a frame sequence: the title's words appear one after another and the side
// buttons slide in after them; then the finished menu with its main action and icon row.
TEST_P(MenuWindow, TheTitleRevealsAndTheButtonsSlideInThenTheMenuIsComplete) {
  bonusClaimedToday();
  ASSERT_TRUE(runtime().start("MenuScene"));
  engine().step(1.0f / 30.0f);
  const Rect bay = rectOf("Canvas/MenuPage/Title/Word1");
  const Rect park = rectOf("Canvas/MenuPage/Title/Word2");
  const Bitmap f0 = shot("reveal_0");
  run(0.45);
  const Bitmap f1 = shot("reveal_1");
  run(0.6);
  const Bitmap f2 = shot("reveal_2");
  run(1.6);
  const Bitmap f3 = shot("reveal_3");  // the side buttons on their way in
  run(1.6);
  const Bitmap done = shot("menu");
  // "BAY" (accent) appears first, "PARK" after it.
  const Vec2 bayAt{bay.min.x + bay.size.x * 0.72f, bay.center().y};
  const Vec2 parkAt{park.min.x + park.size.x * 0.3f, park.center().y};
  EXPECT_GT(distance(patch(f1, {bay.min.x + bay.size.x * 0.45f, bay.center().y}),
                     patch(f0, {bay.min.x + bay.size.x * 0.45f, bay.center().y})),
            60)
      << "the first word is being revealed";
  EXPECT_LT(distance(patch(f1, parkAt), patch(f0, parkAt)), 30) << "the second not yet";
  EXPECT_GT(distance(patch(f2, parkAt), patch(f0, parkAt)), 60) << "now the second";
  EXPECT_GT(distance(patch(done, bayAt), patch(f0, bayAt)), 60);
  // The settings button slides in from the left edge after the title (to where it ends up).
  const Vec2 stsAt = rectOf("Canvas/MenuPage/Settings").center();
  EXPECT_LT(distance(patch(f2, stsAt), patch(f0, stsAt)), 30) << "not in yet";
  EXPECT_GT(distance(patch(done, stsAt), patch(f0, stsAt)), 30) << "slid in";
  (void)f3;
  for (const char* path :
       {"Canvas/MenuPage/Play", "Canvas/MenuPage/Settings", "Canvas/MenuPage/IconRow/Upgrade",
        "Canvas/MenuPage/IconRow/Achievements", "Canvas/MenuPage/IconRow/Leaderboards",
        "Canvas/MenuPage/TopBar/Sound"})
    expectDrawn(done, path);
  // Play is the one accent button: yellow.
  const Rgb play = patch(done, rectOf("Canvas/MenuPage/Play").min + Vec2(20, 20));
  EXPECT_GT(play.r, 200) << describe(play);
  EXPECT_GT(play.g, 160) << describe(play);
  EXPECT_LT(play.b, 120) << describe(play);
}

TEST_P(MenuWindow, DrawsTheSettingsPage) {
  bonusClaimedToday();
  ASSERT_TRUE(runtime().start("MenuScene"));
  run(4.0);
  ASSERT_TRUE(ui::pressByName(engine().activeScene(), "Settings"));
  run(0.6);
  const Bitmap b = shot("settings");
  for (const char* path : {"Canvas/SettingsPage/Card", "Canvas/SettingsPage/Card/Back",
                           "Canvas/SettingsPage/Card/ResetProgress",
                           "Canvas/SettingsPage/Card/Right/QualityRow/High/On",
                           "Canvas/SettingsPage/Card/Right/SteeringRow/Wheel",
                           "Canvas/SettingsPage/Card/Left/MusicRow/Music/Track/Fill"})
    expectDrawn(b, path);
  // Graphics quality reaches the renderer at once: Low draws the world at half resolution,
  // without shadows or smoothed edges; High multisamples, except on a software rasteriser.
  if (std::getenv("BAYPARK_RENDER_SCALE")) return;  // a developer's override keeps its scale
  Renderer& r = *runtime().renderer();
  const Antialiasing high = std::getenv("BAYPARK_AA")         ? r.antialiasing()
                            : r.window().softwareRasteriser() ? Antialiasing::None
                                                              : Antialiasing::Multisample;
  ASSERT_TRUE(ui::pressByName(engine().activeScene(), "Low"));
  EXPECT_FLOAT_EQ(r.def().renderScale, 0.5f);
  EXPECT_FALSE(r.shadowsEnabled());
  if (!std::getenv("BAYPARK_AA")) {
    EXPECT_EQ(r.antialiasing(), Antialiasing::None);
  }
  ASSERT_TRUE(ui::pressByName(engine().activeScene(), "High"));
  EXPECT_FLOAT_EQ(r.def().renderScale, 1.0f);
  EXPECT_TRUE(r.shadowsEnabled());
  EXPECT_EQ(r.antialiasing(), high);
}

TEST_P(MenuWindow, DrawsTheDailyBonusPanelOverTheMenu) {
  ASSERT_TRUE(runtime().start("MenuScene"));
  run(1.0);
  const Bitmap b = shot("daily_bonus");
  for (const char* path : {"Canvas/DailyBonus/Card", "Canvas/DailyBonus/Card/Claim",
                           "Canvas/DailyBonus/Card/Days/Day3/Face"})
    expectDrawn(b, path);
  // Today's frame (accent) shows around the first day only.
  const Rect day1 = rectOf("Canvas/DailyBonus/Card/Days/Day1/Today");
  const Rect day2 = rectOf("Canvas/DailyBonus/Card/Days/Day2");
  const Rgb frame = testing::pixelAt(b, {day1.center().x, day1.max().y - 3.0f});
  EXPECT_GT(frame.r, 200) << describe(frame);
  EXPECT_LT(frame.b, 120) << describe(frame);
  const Rgb none = patch(b, {day2.min.x - 4.0f, day2.center().y});
  EXPECT_LT(none.r, 120) << describe(none);
}

// RotateUI turns an interface image on the screen: a quarter turn stands the Play button upright,
// and a finger presses it where it is drawn, not where it lay.
TEST_P(MenuWindow, RotateUITurnsThePlayButtonOnTheScreenAndItsPressFollows) {
  bonusClaimedToday();
  ASSERT_TRUE(runtime().start("MenuScene"));
  run(4.0);
  GameObject* play = engine().activeScene().find("Canvas/MenuPage/Play");
  ASSERT_NE(play, nullptr);
  // The stage's car (yellow, like the button) stays out of the probes.
  engine().activeScene().find("StageCars")->setActive(false);
  const Rect before = rectOf("Canvas/MenuPage/Play");
  const Bitmap flat = shot("play_flat");
  auto* rotate = play->addComponent<RotateUI>();
  rotate->easeTypeRotate = Ease::Linear;
  rotate->SetRotateValue(0.3f, 0.0f, 90.0f, "z");
  run(0.6);
  const Bitmap turned = shot("play_turned");
  const float reach = before.size.x * 0.4f;
  const Vec2 centre = before.center();
  const Vec2 end = centre + Vec2(reach, 0.0f);    // on the button only before the turn
  const Vec2 above = centre + Vec2(0.0f, reach);  // on the button only after it
  const Rgb yellow = patch(flat, centre + Vec2(0.0f, before.size.y * 0.3f));
  EXPECT_LT(distance(patch(flat, end), yellow), 40) << describe(patch(flat, end));
  EXPECT_GT(distance(patch(flat, above), yellow), 90) << describe(patch(flat, above));
  EXPECT_GT(distance(patch(turned, end), yellow), 90) << describe(patch(turned, end));
  EXPECT_LT(distance(patch(turned, above), yellow), 40) << describe(patch(turned, above));

  Scene& menu = engine().activeScene();
  ui::tapAt(menu, end);
  engine().step(1.0f / 30.0f);
  EXPECT_EQ(engine().activeScene().name(), "MenuScene") << "no press where the button was";
  EXPECT_TRUE(ui::tapAt(menu, above));
  engine().step(1.0f / 30.0f);
  EXPECT_EQ(engine().activeScene().name(), "LoadScene") << "Play pressed where it is drawn";
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, MenuWindow,
                         ::testing::Values(Size{1280, 720}, Size{1280, 576}), [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace bp::test
