/*
 * Drags, flicks and jumps through a pager and checks the page it chooses, its position while it
 * settles and its reports of page changes. The page is chosen when the finger lifts or goToPage()
 * is called; the content then glides there as the engine advances. Content moves left as the page
 * number grows, by one 1280-pixel screen a page.
 */
#include "engine/ui/swipe_pager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_driver.h"
#include "tests/ui/ui_fixture.h"

namespace bp::test {

// Five full-screen pages under a pager that covers the canvas.
class SwipePagerTest : public UiTest {
 protected:
  void SetUp() override {
    GameObject& c = canvas();
    GameObject& pagerObj = rect(c, "Pager", {0, 0}, {0, 0});
    pagerObj.getComponent<RectTransform>()->fillParent();
    GameObject& content = rect(pagerObj, "Content", {0, 0}, {0, 0});
    content.getComponent<RectTransform>()->fillParent();
    for (int i = 0; i < 5; ++i)
      image(content, "Page" + std::to_string(i), {0, 0}, {0, 0});
    pager = pagerObj.addComponent<SwipePager>();
    pager->content = content.getComponent<RectTransform>();
    // setup() lays the pages out side by side, so the pages and the content must be in place
    // before it runs.
    pager->setup();
    // Added after setup(), so changes holds only what the tests themselves cause.
    pager->onPageChanged.addListener([this](int p) { changes.push_back(p); });
  }
  EventSystem& events() { return scene().system<EventSystem>(); }
  /// Drags by `dx` pixels over `seconds`, one move per frame, then lifts the finger.
  void drag(float dx, float seconds) {
    const Vec2 from{640, 360};
    events().pointerDown(7, from);
    // Counted at 60 frames a second: 2 seconds give 120 moves and 0.1 seconds 6. There is at least
    // one, so a very short drag still moves before the release.
    const int frames = std::max(1, static_cast<int>(seconds * 60));
    for (int i = 1; i <= frames; ++i) {
      // Time has to pass between moves, because the speed of the drag is what tells a flick from a
      // slow drag.
      engine.step();
      events().pointerMove(7, from + Vec2(dx * i / frames, 0));
    }
    events().pointerUp(7, from + Vec2(dx, 0));
  }
  SwipePager* pager = nullptr;
  std::vector<int> changes;
};

TEST_F(SwipePagerTest, LaysOutPagesAndStartsOnTheStartPage) {
  EXPECT_EQ(pager->lastPageIndex(), 4);
  EXPECT_EQ(pager->currentPage(), 0);
  auto* page2 = scene().find("Canvas/Pager/Content/Page2")->getComponent<RectTransform>();
  EXPECT_NEAR(page2->screenRect().min.x, 2 * 1280, 1e-3);
  pager->startPage = 3;
  // startPage takes effect when setup() runs again. Page 2 then lies one screen to the left: (2 -
  // 3) * 1280.
  pager->setup();
  EXPECT_EQ(pager->currentPage(), 3);
  EXPECT_NEAR(page2->screenRect().min.x, -1280, 1e-3);
}

TEST_F(SwipePagerTest, SettlesOnTheNearestPageAndReportsIt) {
  struct Case {
    float dx;
    int page;
  };
  // Slow drags (no flick): more than half a page goes on, less comes back.
  const Case cases[] = {{-700, 1}, {-500, 1}, {-1900, 2}, {700, 1}, {-300, 1}};
  // Each case starts on the page where the last one settled. From page 1, -1900 is 1900/1280 =
  // 1.48 pages on, at 2.48, so page 2 is nearest; 700 back from there gives 1.45 and page 1.
  for (const Case& k : cases) {
    drag(k.dx, 2.0f);
    EXPECT_EQ(pager->currentPage(), k.page) << "drag " << k.dx;
    // The glide has to end before the next drag starts.
    engine.advance(1.0);
    EXPECT_FLOAT_EQ(pager->pagePosition(), static_cast<float>(k.page)) << "drag " << k.dx;
    EXPECT_FALSE(pager->settling());
  }
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 1})) << "one report per change of page";
}

TEST_F(SwipePagerTest, AFlickTurnsThePageEvenWhenShort) {
  // 250 pixels are less than a fifth of a page and would slip back if dragged slowly.
  drag(-250, 0.1f);
  EXPECT_EQ(pager->currentPage(), 1);
  drag(250, 0.1f);
  EXPECT_EQ(pager->currentPage(), 0);
}

TEST_F(SwipePagerTest, StopsAtTheEnds) {
  drag(900, 1.0f);  // before the first page
  EXPECT_GE(pager->pagePosition(), -0.31f) << "rubber band";
  EXPECT_EQ(pager->currentPage(), 0);
  pager->goToPage(4, false);
  // Both long and fast enough to turn a page, but there is none after page 4.
  drag(-900, 0.1f);
  EXPECT_EQ(pager->currentPage(), 4);
}

TEST_F(SwipePagerTest, GoToPageEasesThereAndMovesTheContent) {
  pager->goToPage(2);
  // The page and its report change at once, before any time has passed; only the position eases.
  EXPECT_EQ(pager->currentPage(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2}));
  engine.advance(pager->settleTime * 0.5f);
  // Ease-out: past the middle at half time.
  EXPECT_GT(pager->pagePosition(), 1.2f);
  EXPECT_LT(pager->pagePosition(), 2.0f);
  engine.advance(1.0);
  EXPECT_FLOAT_EQ(pager->pagePosition(), 2.0f);
  EXPECT_NEAR(pager->content->anchoredPosition.x, -2 * 1280, 1e-3);
}

TEST_F(SwipePagerTest, ButtonsOnPagesStillClickWhenTapped) {
  Recorder& r = recorder();
  Button& b = button(*scene().find("Canvas/Pager/Content/Page0"), "Go", {0, 0}, {200, 100});
  b.onClick.bindings.push_back(bind(r, "Ping"));
  EXPECT_TRUE(ui::pressByName(scene(), "Go"));
  EXPECT_EQ(r.calls.size(), 1u);
  ui::swipe(scene(), {640, 360}, {100, 360});  // a swipe starting on the button pages instead
  EXPECT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(pager->currentPage(), 0) << "no time passed: no flick, 540 px is under half a page";
}

}  // namespace bp::test
