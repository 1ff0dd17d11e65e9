// The level screens drawn in a real window (Xvfb in CI) at 1280×720 and at a tall phone's 20:9
// (1280×576), from a fresh save: the carousel on level 1, the carousel mid-swipe, the carousel
// resting on locked level 2 with its video panel, and the harbour chooser "0_LevelSelection".
// Each picture is checked for what a broken frame would lose: a frame that is black or only
// the background, a card, lock or video panel that is not drawn where the camera puts it, and
// the screen's main action. Needs a display: run under `xvfb-run -a -s "-screen 0 1280x720x24"`;
// without one the tests are skipped. Screenshots go to $BAYPARK_SCREENSHOT_DIR (default: the
// working folder) as level_selection_<what>_<width>x<height>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/swipe_pager.h"
#include "game/levels/level_carousel.h"
#include "tests/common/window_game.h"

namespace bp::test {
namespace {

using testing::describe;
using testing::pixelAt;
using testing::Rgb;

struct Size {
  int width, height;
};
void PrintTo(const Size& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}

// Colours of the level screens' pictures (tools/make_level_cards.py, the scenes).
constexpr Rgb kBackground{0x14, 0x21, 0x3D};
constexpr Rgb kCardBody{0x22, 0x32, 0x4F};
constexpr Rgb kTones[] = {{0x2F, 0x80, 0xED}, {0x27, 0xAE, 0x60}, {0x9B, 0x51, 0xE0}};
constexpr Rgb kAccent{0xFF, 0xC8, 0x3D};
constexpr Rgb kGo{0x27, 0xAE, 0x60};
// A carousel card's parts in its own plane (metres, from the card prefab): the picture's frame
// runs down its left edge, the lock sits at the top right, the video panel across the middle.
constexpr Vec2 kFrameLeft{-0.76f, 0.44f};
constexpr Vec2 kLockMin{0.40f, 0.72f}, kLockMax{0.88f, 1.20f};
constexpr Vec2 kPanelMin{-0.70f, -0.98f}, kPanelMax{0.76f, -0.42f};
constexpr Vec2 kCardMin{-0.9f, -1.2f}, kCardMax{0.9f, 1.2f};

int distance(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

/// Share of the pixels of `r` (screen pixels, y up; clipped to the picture) that `pred` accepts.
double share(const Bitmap& b, Rect r, const std::function<bool(const Rgb&)>& pred) {
  int in = 0, all = 0;
  const int x0 = std::max(0, int(r.min.x)), x1 = std::min(b.width() - 1, int(r.max().x));
  const int y0 = std::max(0, int(r.min.y)), y1 = std::min(b.height() - 1, int(r.max().y));
  for (int y = y0; y <= y1; y += 2)
    for (int x = x0; x <= x1; x += 2) {
      ++all;
      in += pred(pixelAt(b, {float(x), float(y)}));
    }
  return all ? double(in) / all : 0.0;
}

bool near(const Rgb& c, const Rgb& want, int tolerance = 60) {
  return distance(c, want) < tolerance;
}

class LevelScreensWindow : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    baypark::RuntimeConfig rc;
    rc.windowWidth = GetParam().width;
    rc.windowHeight = GetParam().height;
    if (std::string why = window.open(rc); !why.empty()) GTEST_SKIP() << why;
  }
  Engine& engine() { return window.engine(); }
  Vec2 screen() const { return {float(GetParam().width), float(GetParam().height)}; }
  Bitmap shot(const std::string& what) {
    return window.shot("level_selection_" + what + "_" + std::to_string(GetParam().width) + "x" +
                       std::to_string(GetParam().height) + ".png");
  }
  GameObject& card(int level) {
    GameObject* o = engine().activeScene().find("Carousel/Level_" + std::to_string(level));
    EXPECT_NE(o, nullptr) << "no card of level " << level;
    return *o;
  }
  /// Screen point of a point of `level`'s card plane.
  Vec2 onCard(int level, Vec2 local) {
    const Camera* cam = mainCamera(engine().activeScene());
    const Vec3 s = cam->worldToScreenPoint(
        card(level).transform().transformPoint({local.x, local.y, 0.0f}), screen());
    return {s.x, s.y};
  }
  /// Screen box around a rectangle of `level`'s card plane.
  Rect onCard(int level, Vec2 min, Vec2 max) {
    Vec2 lo{1e9f}, hi{-1e9f};
    for (Vec2 c : {min, max, Vec2{min.x, max.y}, Vec2{max.x, min.y}}) {
      const Vec2 p = onCard(level, c);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
  }
  /// The whole picture is more than the background: a black or empty frame fails here.
  void expectAFullFrame(const Bitmap& b) {
    ASSERT_EQ(b.width(), GetParam().width);
    ASSERT_EQ(b.height(), GetParam().height);
    const Rect all{{0, 0}, screen()};
    EXPECT_LT(share(b, all, [](const Rgb& c) { return c.r + c.g + c.b < 30; }), 0.5)
        << "the frame is black";
    EXPECT_GT(share(b, all, [](const Rgb& c) { return distance(c, kBackground) > 40; }), 0.08)
        << "the frame is the background alone";
    EXPECT_TRUE(near(pixelAt(b, {20, screen().y * 0.5f}), kBackground))
        << "background " << describe(pixelAt(b, {20, screen().y * 0.5f}));
  }
  /// The carousel card of `level` is drawn: its body and its picture's frame in the level's
  /// tone, at full strength or dimmed as a locked level.
  void expectCard(const Bitmap& b, int level, bool locked) {
    // A locked card is drawn at 0.3 alpha: its body is then close to the background.
    const int apart = locked ? 8 : 20;
    const Rect r = onCard(level, kCardMin, kCardMax);
    EXPECT_GT(share(b, r, [&](const Rgb& c) { return distance(c, kBackground) > apart; }), 0.5)
        << "level " << level << "'s card is missing from " << r.min.x << ", " << r.min.y;
    const Rgb frame = pixelAt(b, onCard(level, kFrameLeft));
    const Rgb tone = kTones[(level - 1) % 3];
    if (locked) {
      EXPECT_LT(distance(frame, tone), distance(tone, kBackground))
          << "level " << level << "'s frame " << describe(frame) << " is not its dimmed tone";
      EXPECT_GT(distance(frame, tone), 40) << "level " << level << " is locked but not dimmed";
    } else {
      EXPECT_TRUE(near(frame, tone)) << "level " << level << "'s frame " << describe(frame);
    }
  }
  void expectUiDrawn(const Bitmap& b, const std::string& path, Rgb want) {
    const Rect r = window.rectOf(path);
    const Vec2 probe{r.min.x + std::min(14.0f, r.size.x * 0.1f), r.center().y};
    EXPECT_TRUE(near(pixelAt(b, probe), want)) << path << ": " << describe(pixelAt(b, probe));
  }
  SwipePager& pager() { return *LevelCarousel::mee->swipeCtrl; }

  testing::WindowGame window;
};

TEST_P(LevelScreensWindow, TheCarouselOpensOnLevelOneThenSwipesToLockedLevelTwo) {
  ASSERT_TRUE(window.runtime().start("LevelSelection"));
  window.run(2.0, 1.0f / 30);

  // Level 1 in the middle, level 2 locked beside it, PLAY as the screen's main action.
  const Bitmap first = shot("level_1");
  expectAFullFrame(first);
  EXPECT_NEAR(onCard(1, {0, 0}).x, screen().x / 2, 8.0f);
  expectCard(first, 1, false);
  expectCard(first, 2, true);
  expectUiDrawn(first, "LevelSelection/Panels/LevelSelect", kAccent);

  // Mid-swipe: the finger holds the carousel half a page on, both cards drawn.
  EventSystem& events = engine().activeScene().system<EventSystem>();
  const float y = screen().y * 0.55f;
  const float from = 700.0f, to = from - 0.55f * pager().pageWidth;
  events.pointerDown(0, {from, y});
  for (int i = 1; i <= 10; ++i) {
    events.pointerMove(0, {from + (to - from) * i / 10.0f, y});
    window.run(0.03, 1.0f / 30);
  }
  ASSERT_TRUE(pager().fingerDown());
  EXPECT_GT(pager().pagePosition(), 0.2f);
  EXPECT_LT(pager().pagePosition(), 0.9f);
  const Bitmap mid = shot("swipe");
  expectAFullFrame(mid);
  EXPECT_LT(onCard(1, {0, 0}).x, screen().x / 2 - 40) << "level 1 moves off to the left";
  EXPECT_GT(onCard(2, {0, 0}).x, screen().x / 2 + 40) << "level 2 comes in from the right";
  expectCard(mid, 1, false);
  expectCard(mid, 2, true);

  // A whole page on and let go: the carousel settles on level 2, locked, with its lock and its
  // video panel.
  const float end = from - pager().pageWidth;
  events.pointerMove(0, {end, y});
  window.run(0.1, 1.0f / 30);
  events.pointerUp(0, {end, y});
  window.run(1.5, 1.0f / 30);
  ASSERT_EQ(pager().currentPage(), 1);
  const Bitmap locked = shot("locked_level_2");
  expectAFullFrame(locked);
  EXPECT_NEAR(onCard(2, {0, 0}).x, screen().x / 2, 8.0f);
  expectCard(locked, 2, true);
  const Rect play = window.rectOf("LevelSelection/Panels/LevelSelect");
  EXPECT_FALSE(near(pixelAt(locked, {play.min.x + 14, play.center().y}), kAccent))
      << "PLAY shows as the main action on a locked level";
  const Rect lock = onCard(2, kLockMin, kLockMax);
  EXPECT_GT(share(locked, lock, [](const Rgb& c) { return near(c, kAccent, 90); }), 0.2)
      << "no lock drawn at " << lock.min.x << ", " << lock.min.y;
  const Rect panel = onCard(2, kPanelMin, kPanelMax);
  EXPECT_GT(share(locked, panel, [](const Rgb& c) { return c.b > c.r + 80 && c.b > 150; }), 0.4)
      << "no video panel drawn at " << panel.min.x << ", " << panel.min.y;
  EXPECT_GT(share(locked, panel, [](const Rgb& c) { return c.r > 220 && c.g > 220; }), 0.01)
      << "the panel's caption (the videos still to watch) is not drawn";
}

// The harbour chooser: three cards, each with its picture framed in its level's tone, its
// stars row and its PLAY button, under the title.
TEST_P(LevelScreensWindow, TheHarbourChooserShowsItsThreeLevels) {
  ASSERT_TRUE(window.runtime().start("0_LevelSelection"));
  window.run(1.5, 1.0f / 30);
  const Bitmap b = shot("harbour");
  expectAFullFrame(b);
  const Rect title = window.rectOf("Chooser/Title");
  EXPECT_GT(share(b, title, [](const Rgb& c) { return c.r > 220 && c.g > 220 && c.b > 220; }), 0.04)
      << "no title";
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const std::string cardPath = "Chooser/Level_" + std::to_string(n);
    expectUiDrawn(b, cardPath, kCardBody);
    const Rect picture = window.rectOf(cardPath + "/Picture");
    const Rgb frame = pixelAt(b, {picture.min.x + 2, picture.center().y});
    EXPECT_TRUE(near(frame, kTones[n - 1])) << "picture frame " << describe(frame);
    EXPECT_GT(share(b, picture, [](const Rgb& c) { return distance(c, kCardBody) > 30; }), 0.2)
        << "no picture";
    const Rect stars = window.rectOf(cardPath + "/Stars");
    EXPECT_GT(share(b, stars, [](const Rgb& c) { return distance(c, kCardBody) > 20; }), 0.1)
        << "no stars row";
    expectUiDrawn(b, cardPath + "/Play", kGo);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelScreensWindow,
                         ::testing::Values(Size{1280, 720}, Size{1280, 576}), [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace bp::test
