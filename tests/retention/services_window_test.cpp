// The pop-ups and overlays of the keep-alive canvas drawn in a real window (Xvfb in CI), over the
// menu of a returning player: the rating pop-up with four stars picked, the sharing pop-up once
// its close button has grown in, the menu promotion page with the shipped image, and the
// achievements and leaderboard overlays of a signed-in player. Each is checked where the layout
// puts its key part (the filled stars gold and the fifth not, the close button drawn, the image
// drawn, an unlocked achievement's icon bright and a locked one's dim, the score row). Needs a
// display: run under `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the tests are
// skipped. Screenshots go to $BAYPARK_SCREENSHOT_DIR as services_<what>_1280x720.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/bitmap.h"
#include "engine/ui/ui_layout.h"
#include "game/core/static_variables.h"
#include "game/monetisation/ad_manager.h"
#include "game/monetisation/desktop_game_services.h"
#include "game/monetisation/menu_ad_page.h"
#include "game/monetisation/play_services_controller.h"
#include "game/retention/rate_page.h"
#include "tests/common/window_game.h"

namespace bp::test {
namespace {

using testing::describe;
using testing::Rgb;

/// Mean colour of a 7×7 patch around `screen` (pixels, y up).
Rgb patch(const Bitmap& b, Vec2 screen) {
  int r = 0, g = 0, bl = 0, n = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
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

/// Gold of the game's accents (#FFC83D), give or take the anti-aliasing.
bool gold(const Rgb& c) {
  return c.r > 200 && c.g > 150 && c.g < 230 && c.b < 120;
}
int brightness(const Rgb& c) {
  return c.r + c.g + c.b;
}

class ServicesWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    baypark::RuntimeConfig rc;
    rc.windowWidth = 1280;
    rc.windowHeight = 720;
    if (std::string why = window_.open(rc); !why.empty()) GTEST_SKIP() << why;
    Prefs& prefs = window_.runtime().prefs();
    prefs.setInt(StaticVariables::sv_ipreftutorial, 1);
    prefs.setString("IsGotWelcomeGift", "true");
    ASSERT_TRUE(window_.runtime().start("Boot"));
    runUntil([&] { return window_.engine().activeScene().name() == "MenuScene"; }, 10.0);
    run(0.2);
    ASSERT_TRUE(DesktopGameServices::instance);
    ASSERT_TRUE(DesktopGameServices::instance->SignInPromptShowing()) << "the first visit asks";
  }
  void run(double seconds) { window_.run(seconds, 1.0f / 30.0f); }
  void runUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += 0.1)
      run(0.1);
    ASSERT_TRUE(done());
  }
  /// Where the layout puts an object of the keep-alive canvas.
  Rect rectOf(const std::string& path) {
    const GameObject* o = window_.engine().keepAliveScene().find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    UiLayout layout;
    layout.build(window_.engine());
    const UiNode* n = o ? layout.find(o) : nullptr;
    EXPECT_NE(n, nullptr) << path << " is not laid out";
    return n ? n->screen : Rect{};
  }
  Bitmap shot(const std::string& what) {
    return window_.shot("services_" + what + "_1280x720.png");
  }
  /// The promotion page (shipped image) is up a second after the menu: put away first.
  void closePromotion() {
    runUntil([] { return MenuAdPage::instance && MenuAdPage::instance->IsShowing(); }, 5.0);
    MenuAdPage::instance->Close();
  }
  testing::WindowGame window_;
};

TEST_F(ServicesWindow, TheRatingPopUpShowsThePickedStarsAndTheStoreButton) {
  DesktopGameServices::instance->DeclineSignIn();
  closePromotion();
  AdManager::instance->ShowRatePopUp();
  run(0.8);  // dropped in
  RatePage::instance->StarClick(4);
  run(0.2);
  const Bitmap b = shot("rating");
  const std::string stars = "FrameworkCanvas/RatePopUp/Page/PopUp/Stars/Star";
  for (int i = 1; i <= 5; ++i) {
    const Rgb c = patch(b, rectOf(stars + std::to_string(i)).center());
    EXPECT_EQ(gold(c), i <= 4) << "star " << i << " " << describe(c);
  }
  const Rect rateBtn = rectOf("FrameworkCanvas/RatePopUp/Page/PopUp/RateBtn");
  const Rgb button = patch(b, {rateBtn.min.x + 16, rateBtn.center().y});  // beside its text
  EXPECT_TRUE(gold(button)) << "the store button is drawn " << describe(button);
}

TEST_F(ServicesWindow, TheSharingPopUpsCloseButtonIsDrawnOnceItHasGrownIn) {
  DesktopGameServices::instance->DeclineSignIn();
  closePromotion();
  AdManager::instance->ShowSharePopUp();
  run(1.0);
  const Rect close = rectOf("FrameworkCanvas/SharePopUp/Page/PopUp/CloseBtn");
  EXPECT_LT(close.size.x, 4.0f) << "not there in its first 2.5 s";
  run(2.5);
  const Bitmap b = shot("sharing");
  const Rect grown = rectOf("FrameworkCanvas/SharePopUp/Page/PopUp/CloseBtn");
  EXPECT_GT(grown.size.x, 40.0f);
  const Rect shareBtn = rectOf("FrameworkCanvas/SharePopUp/Page/PopUp/ShareBtn");
  const Rgb share = patch(b, {shareBtn.min.x + 40, shareBtn.center().y});  // beside its text
  EXPECT_TRUE(gold(share)) << describe(share);
}

TEST_F(ServicesWindow, ThePromotionPageShowsTheDownloadedImage) {
  DesktopGameServices::instance->DeclineSignIn();
  runUntil([] { return MenuAdPage::instance && MenuAdPage::instance->IsShowing(); }, 5.0);
  run(3.2);  // faded in, the close button grown
  const Bitmap b = shot("promotion");
  const Rect image = rectOf("FrameworkCanvas/MenuAdPage/Page/MenuAdImg");
  EXPECT_GT(image.size.x, 600.0f);
  // The picture, not the scrim: its middle differs from the dimmed menu around it.
  const Rgb middle = patch(b, image.center());
  const Rgb outside = patch(b, {image.min.x - 40, image.center().y});
  EXPECT_GT(std::abs(brightness(middle) - brightness(outside)), 30)
      << describe(middle) << " vs " << describe(outside);
}

TEST_F(ServicesWindow, TheOverlaysShowAnUnlockedAchievementAndTheScores) {
  DesktopGameServices::instance->AcceptSignIn();
  closePromotion();
  run(0.2);
  PlayServicesController& ps = *PlayServicesController::instance;
  AdManager::instance->RunActions(PageType::LC, ps.UnlockAchievementsInLvls[1], 0);
  AdManager::instance->SubmitScore(12850);
  run(0.2);
  AdManager::instance->ShowAchievements();
  run(0.3);
  const Bitmap a = shot("achievements");
  const std::string rows = "FrameworkCanvas/GameServices/Achievements/Card/Rows/";
  const int unlocked = brightness(patch(a, rectOf(rows + "Achievement2/Icon").center()));
  const int locked = brightness(patch(a, rectOf(rows + "Achievement1/Icon").center()));
  EXPECT_GT(unlocked, locked + 60) << "the unlocked icon bright, the locked one dim";
  DesktopGameServices::instance->CloseAchievements();
  AdManager::instance->ShowLeaderBoards();
  run(0.3);
  const Bitmap l = shot("leaderboard");
  const Rect row = rectOf("FrameworkCanvas/GameServices/Leaderboard/Card/Rows/Score1");
  EXPECT_GT(row.size.x, 600.0f);
  // The row's own colour (#22324F) where no text is, not the card's.
  const Rgb inRow = patch(l, {row.center().x - 120, row.center().y});
  EXPECT_LT(std::abs(inRow.r - 0x22) + std::abs(inRow.g - 0x32) + std::abs(inRow.b - 0x4F), 30)
      << describe(inRow);
}

}  // namespace
}  // namespace bp::test
