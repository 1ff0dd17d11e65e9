#include <fmt/format.h>

#include "engine/render/screen.h"
#include "engine/ui/ui_layout.h"
#include "tests/ui/ui_fixture.h"

namespace bp::test {

class RectTransformTest : public UiTest {};

// Anchors, pivot, anchored position and size against a 1280x720 canvas parent.
TEST_F(RectTransformTest, PlacesRectanglesByAnchorsPivotAndSize) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect want;
  };
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {{590, 335}, {100, 50}}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {100, 50}}},
      {"top-right, pivot top-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -10},
       {100, 50},
       {{1170, 660}, {100, 50}}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -20},
       {{20, 10}, {1240, 700}}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {{0, 640}, {1280, 80}}},
  };
  GameObject& c = canvas();
  for (const Case& k : cases) {
    GameObject& o = rect(c, k.what, k.pos, k.size);
    auto* rt = o.getComponent<RectTransform>();
    rt->anchorMin = k.anchorMin;
    rt->anchorMax = k.anchorMax;
    rt->pivot = k.pivot;
    const Rect r = rt->screenRect();
    EXPECT_NEAR(r.min.x, k.want.min.x, 1e-3) << k.what;
    EXPECT_NEAR(r.min.y, k.want.min.y, 1e-3) << k.what;
    EXPECT_NEAR(r.size.x, k.want.size.x, 1e-3) << k.what;
    EXPECT_NEAR(r.size.y, k.want.size.y, 1e-3) << k.what;
  }
}

TEST_F(RectTransformTest, CanvasScalesTheReferenceResolutionToTheScreen) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1.0f},
      {{2560, 1440}, 0.5f, 2.0f},
      {{1920, 720}, 0.0f, 1.5f},
      {{1920, 720}, 1.0f, 1.0f},
      {{640, 720}, 0.0f, 0.5f},
      {{1920, 720}, 0.5f, 1.2247449f},  // sqrt(1.5): halfway between in log space
  };
  Canvas cv;
  for (const Case& k : cases) {
    cv.matchWidthOrHeight = k.match;
    EXPECT_NEAR(cv.scaleFactor(k.screen), k.scale, 1e-4)
        << fmt::format("screen {}x{} match {}", k.screen.x, k.screen.y, k.match);
  }
}

TEST_F(RectTransformTest, ChildrenFollowTheParentAndItsScale) {
  Screen screen({2560, 1440});
  engine.provide<Screen>(&screen);
  GameObject& c = canvas();
  GameObject& panel = rect(c, "Panel", {100, 0}, {400, 200});
  GameObject& child = rect(panel, "Child", {0, 50}, {100, 40});
  // 2x canvas: the child's centre is (640+100, 360+50) units = (1480, 820) pixels.
  Rect r = child.getComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(r.center().x, 1480, 1e-3);
  EXPECT_NEAR(r.center().y, 820, 1e-3);
  EXPECT_NEAR(r.size.x, 200, 1e-3);

  // Scaling the panel by 0.5 about its pivot halves the child's size and offset.
  panel.transform().setLocalScale({0.5f, 0.5f, 1});
  r = child.getComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(r.center().x, 1480, 1e-3);
  EXPECT_NEAR(r.center().y, 720 + 50, 1e-3);
  EXPECT_NEAR(r.size.x, 100, 1e-3);

  // A scale of zero (hidden pop-up) leaves nothing to hit.
  panel.transform().setLocalScale({0, 0, 0});
  child.addComponent<Image>();
  UiLayout layout;
  layout.build(engine);
  EXPECT_EQ(layout.raycast({1480, 820}), nullptr);
  engine.provide<Screen>(nullptr);
}

TEST_F(RectTransformTest, LocalPositionMovesTheRectangleInCanvasUnits) {
  GameObject& c = canvas();
  GameObject& o = rect(c, "Slide", {0, 0}, {100, 100});
  o.transform().setLocalPosition({0, -215, 0});
  EXPECT_NEAR(o.getComponent<RectTransform>()->screenRect().center().y, 360 - 215, 1e-3);
}

}  // namespace bp::test
