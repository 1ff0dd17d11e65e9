/*
 * Checks where rectangles land on the screen and which points hit them. Tables of cases set
 * anchors, pivot, scale or turn and compare screenRect() with results worked out by hand; other
 * tests pass the same geometry on to UiLayout and to taps. Screen y grows upwards from the
 * bottom-left corner. Canvas units equal pixels at 1280x720 and count double at 2560x1440. A
 * raycast asks a layout built beforehand, so build() comes after the transforms are set.
 */
#include <fmt/format.h>

#include "engine/render/screen.h"
#include "engine/ui/pointer_driver.h"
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
  // The size is the span between the anchors plus the given size: the stretched case spans
  // 1280x720, and (-40, -20) leaves 1240x700 with margins of 20 and 10. The position moves the
  // pivot from its anchor: at the top right the pivot lands on (1270, 710), so a 100x50 rectangle
  // starts at (1170, 660).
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
    // The helper sets only position and size, so anchors and pivot are filled in before the
    // rectangle is read.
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
  // Match 0 follows the width and match 1 the height: a 1920x720 screen gives 1920/1280 = 1.5 or
  // 720/720 = 1.
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1.0f},
      {{2560, 1440}, 0.5f, 2.0f},
      {{1920, 720}, 0.0f, 1.5f},
      {{1920, 720}, 1.0f, 1.0f},
      {{640, 720}, 0.0f, 0.5f},
      {{1920, 720}, 0.5f, 1.2247449f},  // sqrt(1.5): halfway between in log space
  };
  // The canvas needs no scene here, because scaleFactor() is given the screen size.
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
  // The panel's centre is at y 360 * 2 = 720, and the child's offset is 50 units * 0.5 * 2 = 50
  // pixels.
  EXPECT_NEAR(r.center().y, 720 + 50, 1e-3);
  EXPECT_NEAR(r.size.x, 100, 1e-3);

  // A scale of zero (hidden pop-up) leaves nothing to hit.
  panel.transform().setLocalScale({0, 0, 0});
  // The image gives the child something to hit, so a null result comes from the zero scale and not
  // from a lack of targets.
  child.addComponent<Image>();
  UiLayout layout;
  layout.build(engine);
  EXPECT_EQ(layout.raycast({1480, 820}), nullptr);
  // The Screen is a local of this test while the engine belongs to the fixture and lives longer,
  // so the pointer is taken back before it dangles. The checks above are EXPECTs, which let a
  // failed test get this far.
  engine.provide<Screen>(nullptr);
}

TEST_F(RectTransformTest, LocalPositionMovesTheRectangleInCanvasUnits) {
  GameObject& c = canvas();
  GameObject& o = rect(c, "Slide", {0, 0}, {100, 100});
  o.transform().setLocalPosition({0, -215, 0});
  // The local position is counted from the parent's centre, so y -215 puts the centre at 360 - 215
  // = 145.
  EXPECT_NEAR(o.getComponent<RectTransform>()->screenRect().center().y, 360 - 215, 1e-3);
}

// A z rotation turns a rectangle about its pivot, counter-clockwise for a positive angle, and
// turns its children with it; the screen rectangle is the box around the turned one.
TEST_F(RectTransformTest, ZRotationTurnsTheRectangleAndItsChildrenAboutThePivot) {
  struct Case {
    const char* what;
    float parentTurn, parentScale;
    Vec2 pivot, pos, size;
    float turn;
    Vec2 wantCentre, wantSize;
  };
  // Turned by 90 about its left end, the 200-unit bar has its centre 100 above the pivot instead
  // of 100 to the right: (640, 460). With a parent at 45 degrees, an offset of 100 becomes 70.711
  // along both axes, and the child's own 45 makes a quarter turn in all, so the box is 20x100. A
  // parent scale of 2 doubles both offset and size: 50 becomes 100, and 50x10 becomes 100x20
  // before the turn.
  const Case cases[] = {
      {"a bar a quarter turn about its centre",
       0,
       1,
       {0.5f, 0.5f},
       {0, 0},
       {200, 40},
       90,
       {640, 360},
       {40, 200}},
      {"about its left end", 0, 1, {0, 0.5f}, {0, 0}, {200, 40}, 90, {640, 460}, {40, 200}},
      {"clockwise", 0, 1, {0, 0.5f}, {0, 0}, {200, 40}, -90, {640, 260}, {40, 200}},
      {"beside a turned parent",
       90,
       1,
       {0.5f, 0.5f},
       {100, 0},
       {100, 20},
       0,
       {640, 460},
       {20, 100}},
      {"the turns add up",
       45,
       1,
       {0.5f, 0.5f},
       {100, 0},
       {100, 20},
       45,
       {710.711f, 430.711f},
       {20, 100}},
      {"a scaled turned parent", 90, 2, {0.5f, 0.5f}, {50, 0}, {50, 10}, 0, {640, 460}, {20, 100}},
      {"a full turn is none", 0, 1, {0.5f, 0.5f}, {0, 0}, {200, 40}, 360, {640, 360}, {200, 40}},
  };
  GameObject& c = canvas();
  for (const Case& k : cases) {
    GameObject& parent = rect(c, std::string(k.what) + " parent", {0, 0}, {400, 400});
    parent.transform().setLocalEulerAngles({0, 0, k.parentTurn});
    parent.transform().setLocalScale({k.parentScale, k.parentScale, 1});
    GameObject& o = rect(parent, k.what, k.pos, k.size);
    auto* rt = o.getComponent<RectTransform>();
    rt->pivot = k.pivot;
    o.transform().setLocalEulerAngles({0, 0, k.turn});
    const Rect r = rt->screenRect();
    EXPECT_NEAR(r.center().x, k.wantCentre.x, 1e-2) << k.what;
    EXPECT_NEAR(r.center().y, k.wantCentre.y, 1e-2) << k.what;
    EXPECT_NEAR(r.size.x, k.wantSize.x, 1e-2) << k.what;
    EXPECT_NEAR(r.size.y, k.wantSize.y, 1e-2) << k.what;
    // The cases share one canvas, so each one's objects are switched off before the next are
    // built.
    parent.setActive(false);
  }
}

// A turned button is hit where it is drawn: on its turned rectangle, not on the box around it
// nor where it stood before the turn.
TEST_F(RectTransformTest, ATurnedButtonIsHitOnItsTurnedRectangle) {
  Recorder& r = recorder();
  GameObject& c = canvas();
  Button& bar = button(c, "Bar", {0, 0}, {300, 40});
  bar.onClick.bindings.push_back(bind(r, "Ping"));
  bar.transform().setLocalEulerAngles({0, 0, 45});
  const auto* rt = bar.gameObject().getComponent<RectTransform>();
  struct Probe {
    const char* what;
    Vec2 at;
    bool hits;
  };
  // The bar reaches 150 along its length and 20 to each side. (90, 90) from the centre is 127
  // along it and (-100, -100) is 141, so both hit. (130, 0) lies 92 to the side and misses. (100,
  // -100) is 141 to the side, yet inside the surrounding box, which reaches about 120 each way.
  const Probe probes[] = {
      {"the centre", {640, 360}, true},
      {"up the turned bar", {640 + 90, 360 + 90}, true},
      {"down the other end", {640 - 100, 360 - 100}, true},
      {"where its end was before the turn", {640 + 130, 360}, false},
      {"a corner of the box around it", {640 + 100, 360 - 100}, false},
  };
  UiLayout layout;
  layout.build(engine);
  for (const Probe& p : probes) {
    // The layout's raycast, the rectangle's own test and a real tap have to agree at each point.
    EXPECT_EQ(layout.raycast(p.at) != nullptr, p.hits) << p.what;
    EXPECT_EQ(rt->screenContains(p.at), p.hits) << p.what;
    // Clearing the calls lets each tap be judged by its own click.
    r.calls.clear();
    ui::tapAt(scene(), p.at);
    EXPECT_EQ(r.calls.size(), p.hits ? 1u : 0u) << p.what;
  }
}

}  // namespace bp::test
