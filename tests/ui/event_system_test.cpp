/*
 * Feeds presses, moves and releases to the event system and checks which object hears them and
 * whether a click follows. Pointers come from direct calls, from the tap and press-by-name helpers
 * and, where the input module is built in, from injected touches. Results are read from a Recorder
 * bound to button clicks or from a PointerLog, which keeps callbacks in order. Widgets are placed
 * by their offset from the canvas centre, while pointers use screen pixels, so a widget at {0, 0}
 * is pressed at (640, 360).
 */
#include "engine/ui/event_system.h"
#include "engine/core/log.h"
#ifdef BAYPARK_HAVE_INPUT
#include "engine/input/input.h"
#endif
#include "engine/ui/pointer_driver.h"
#include "engine/ui/swipe_pager.h"
#include "tests/ui/ui_fixture.h"

namespace bp::test {

/// Counts the pointer events its object gets.
class PointerLog : public Component, public PointerHandler {
 public:
  // Callback names in order of arrival, so a test can compare the whole sequence and not just
  // totals.
  std::vector<std::string> events;
  // The answer of takesDrags(). While it is false, a drag that starts here can go to an object
  // above that accepts drags.
  bool drags = false;
  void onPointerDown(const PointerEvent&) override { events.push_back("down"); }
  void onPointerUp(const PointerEvent&) override { events.push_back("up"); }
  void onPointerClick(const PointerEvent&) override { events.push_back("click"); }
  void onBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
  void onDrag(const PointerEvent&) override { events.push_back("drag"); }
  void onEndDrag(const PointerEvent&) override { events.push_back("end"); }
  bool takesDrags() const override { return drags; }
};

class EventSystemTest : public UiTest {
 protected:
  EventSystem& events() { return scene().system<EventSystem>(); }
};

TEST_F(EventSystemTest, TheTopMostRaycastTargetGetsThePress) {
  Recorder& r = recorder();
  GameObject& c = canvas();
  // Under covers x 540 to 740 and Over covers 590 to 790, so x 700 lies in both and x 560 in Under
  // alone.
  Button& under = button(c, "Under", {0, 0}, {200, 100});
  under.onClick.bindings.push_back(bind(r, "TakeText", std::string("under")));
  Button& over = button(c, "Over", {50, 0}, {200, 100});  // later sibling: drawn on top
  over.onClick.bindings.push_back(bind(r, "TakeText", std::string("over")));

  ui::tapAt(scene(), {700, 360});  // inside both
  ui::tapAt(scene(), {560, 360});  // only inside Under
  ASSERT_EQ(r.args.size(), 2u);
  EXPECT_EQ(std::get<std::string>(r.args[0]), "over");
  EXPECT_EQ(std::get<std::string>(r.args[1]), "under");
}

TEST_F(EventSystemTest, RaycastTargetOffLetsThePressFallThrough) {
  Recorder& r = recorder();
  GameObject& c = canvas();
  Button& b = button(c, "Play", {0, 0}, {200, 100});
  b.onClick.bindings.push_back(bind(r, "Ping"));
  Image& veil = image(c, "Veil", {0, 0}, {1280, 720});  // a full-screen fade image on top
  // An alpha of zero makes the veil invisible but does not stop it from catching presses;
  // raycastTarget decides that.
  veil.color = {0, 0, 0, 0};

  LogCapture log;
  // The press goes through the hit test at the button's place, so it fails when another object is
  // hit there, and the log names that object.
  EXPECT_FALSE(ui::pressByName(scene(), "Play")) << "the veil still catches presses";
  EXPECT_TRUE(log.contains("\"Canvas/Veil\" lies on top")) << log.text();
  EXPECT_TRUE(r.calls.empty());

  veil.raycastTarget = false;
  EXPECT_TRUE(ui::pressByName(scene(), "Play"));
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOverThePressedObject) {
  GameObject& c = canvas();
  image(c, "Target", {0, 0}, {200, 100});
  auto* log = c.find("Target")->addComponent<PointerLog>();
  events().pointerDown(1, {640, 360});
  // The target covers x 540 to 740, so this release is outside it. The pressed object still hears
  // the up; only the click is withheld.
  events().pointerUp(1, {100, 100});  // slid off before lifting
  EXPECT_EQ(log->events, (std::vector<std::string>{"down", "up"}));
  log->events.clear();
  events().pointerDown(1, {640, 360});
  // A shift of 5 by 2 pixels stays on the target, and the click arrives after the up.
  events().pointerUp(1, {645, 362});
  EXPECT_EQ(log->events, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventSystemTest, PressesBubbleToTheNearestHandlerAbove) {
  Recorder& r = recorder();
  GameObject& c = canvas();
  Button& b = button(c, "Play", {0, 0}, {300, 100});
  b.onClick.bindings.push_back(bind(r, "Ping"));
  // The icon is drawn over the centre of Play and is hit first. The click reaches the Button only
  // because the search for a handler climbs from the hit object to its parent.
  Image& icon = image(*c.find("Play"), "Icon", {0, 0}, {40, 40});
  (void)icon;
  ui::tapAt(scene(), {640, 360});  // on the icon, a child without handlers
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(EventSystemTest, ADragOnAnotherObjectEndsThePressWithoutAClick) {
  GameObject& c = canvas();
  GameObject& list = rect(c, "List", {0, 0}, {600, 300});
  list.addComponent<Image>();
  auto* scroller = list.addComponent<PointerLog>();
  // Only the list accepts drags. The item inside it takes the press first, so the drag has to pass
  // from one object to the other.
  scroller->drags = true;
  image(list, "Item", {0, 0}, {200, 100});
  auto* item = list.find("Item")->addComponent<PointerLog>();

  events().pointerDown(3, {640, 360});
  events().pointerMove(3, {645, 360});  // under the drag threshold
  EXPECT_EQ(item->events, (std::vector<std::string>{"down"}));
  // Now 60 pixels from the press, against 5 before. This single move yields both the begin and the
  // first drag.
  events().pointerMove(3, {700, 360});
  events().pointerUp(3, {700, 360});
  EXPECT_EQ(item->events, (std::vector<std::string>{"down", "up"})) << "no click after a drag";
  // The list sees a complete press around its drag: down comes before begin, and up after end.
  EXPECT_EQ(scroller->events, (std::vector<std::string>{"down", "begin", "drag", "end", "up"}));
}

TEST_F(EventSystemTest, PressByNameReportsWhatItCouldNotPress) {
  GameObject& c = canvas();
  button(c, "Hidden", {0, 0}, {100, 100});
  c.find("Hidden")->setActive(false);
  button(c, "Shrunk", {0, 0}, {100, 100});
  c.find("Shrunk")->transform().setLocalScale({0, 0, 0});
  struct Case {
    const char* name;
    const char* logged;
  };
  // An inactive button is reported in the same words as a name that does not exist. A zero scale
  // has its own message, since the button is found but covers no pixels.
  const Case cases[] = {{"Nothing", "no active button or raycast target"},
                        {"Hidden", "no active button or raycast target"},
                        {"Shrunk", "has no size on screen"}};
  for (const Case& k : cases) {
    // A new capture for each case keeps a message from an earlier case from satisfying this one.
    LogCapture log;
    EXPECT_FALSE(ui::pressByName(scene(), k.name)) << k.name;
    EXPECT_TRUE(log.contains(k.logged)) << k.name << ": " << log.text();
  }
}

TEST_F(EventSystemTest, ANonInteractableButtonTakesThePressButDoesNotClick) {
  Recorder& r = recorder();
  GameObject& c = canvas();
  Button& b = button(c, "Buy", {0, 0}, {200, 100});
  b.onClick.bindings.push_back(bind(r, "Ping"));
  b.interactable = false;
  // True means that the press reached the button, not that a click ran, so the recorder is checked
  // separately.
  EXPECT_TRUE(ui::pressByName(scene(), "Buy"));
  EXPECT_TRUE(r.calls.empty());
  b.interactable = true;
  EXPECT_TRUE(ui::pressByName(scene(), "Buy"));
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(EventSystemTest, PressedButtonsTintTheirGraphic) {
  GameObject& c = canvas();
  Button& b = button(c, "Play", {0, 0}, {200, 100});
  Image* img = c.find("Play")->getComponent<Image>();
  // Without a fade the tint reaches its target in one step and can be compared exactly.
  b.fadeDuration = 0;
  events().pointerDown(1, {640, 360});
  engine.step();
  EXPECT_EQ(img->tint, b.pressedColor);
  events().pointerUp(1, {640, 360});
  engine.step();
  EXPECT_EQ(img->tint, b.normalColor);
  // No pointer event is needed here: the next step picks up the changed field.
  b.interactable = false;
  engine.step();
  EXPECT_EQ(img->tint, b.disabledColor);
}

#ifdef BAYPARK_HAVE_INPUT
TEST_F(EventSystemTest, DeviceTouchesReachTheUiEachFrame) {
  Input& input = engine.addSystem(std::make_unique<Input>(engine));
  Recorder& r = recorder();
  GameObject& c = canvas();
  button(c, "Pause", {0, 0}, {200, 100}).onClick.bindings.push_back(bind(r, "Ping"));
  input.injectTouch(0, TouchPhase::Began, {640, 360});
  // Began and Ended are injected in separate frames so that the held state can be seen between
  // them. The touch's index 0 is also the pointer id that isDown() takes.
  engine.step();
  EXPECT_TRUE(events().isDown(0));
  input.injectTouch(0, TouchPhase::Ended, {640, 360});
  engine.step();
  EXPECT_FALSE(events().isDown(0));
  EXPECT_EQ(r.calls.size(), 1u);
}
#endif

}  // namespace bp::test
