/*
 * Presses and drags a slider and checks its value, its fill and the calls on its change binding.
 * The pointer's x sets the value as (x - 440) / 400 of the range, held within its ends and
 * mirrored when the slider runs from right to left.
 */
#include "engine/ui/slider.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_driver.h"
#include "tests/ui/ui_fixture.h"

namespace bp::test {

class SliderTest : public UiTest {
 protected:
  // A 400-unit slider centred on the screen: x 440..840.
  Slider& slider() {
    GameObject& c = canvas();
    image(c, "Volume", {0, 0}, {400, 40});
    GameObject& o = *c.find("Volume");
    GameObject& fill = rect(o, "Fill", {0, 0}, {0, 0});
    auto* s = o.addComponent<Slider>();
    // The fill has no size of its own; its right anchor follows the value.
    s->fillRect = fill.getComponent<RectTransform>();
    return *s;
  }
};

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromThePointer) {
  Slider& s = slider();
  Recorder& r = recorder();
  s.onValueChanged.bindings.push_back(bind(r, "TakeFloat"));
  EventSystem& es = scene().system<EventSystem>();
  es.pointerDown(1, {540, 360});  // a quarter along
  EXPECT_NEAR(s.value, 0.25f, 1e-4);
  es.pointerMove(1, {740, 360});
  EXPECT_NEAR(s.value, 0.75f, 1e-4);
  // (1000 - 440) / 400 would be 1.4, which is held at 1.
  es.pointerMove(1, {1000, 360});  // past the end
  EXPECT_FLOAT_EQ(s.value, 1.0f);
  es.pointerUp(1, {1000, 360});
  EXPECT_FLOAT_EQ(s.fillRect->anchorMax.x, 1.0f);
  // One call for the press and one for each move; the release at the same point adds none.
  ASSERT_EQ(r.args.size(), 3u);
  EXPECT_NEAR(std::get<float>(r.args[0]), 0.25f, 1e-4);
}

TEST_F(SliderTest, WholeNumbersAndDirectionsMapTheRange) {
  struct Case {
    SliderDirection dir;
    bool whole;
    float x;
    float want;
  };
  // x 540 is a quarter along, so 0 to 10 gives 2.5, or 7.5 from the right.
  const Case cases[] = {{SliderDirection::LeftToRight, true, 540, 3},  // 2.5 rounds to even? no: 3
                        {SliderDirection::LeftToRight, false, 540, 2.5f},
                        {SliderDirection::RightToLeft, false, 540, 7.5f}};
  Slider& s = slider();
  s.minValue = 0;
  s.maxValue = 10;
  for (const Case& k : cases) {
    s.direction = k.dir;
    s.wholeNumbers = k.whole;
    // Starting at 5, which no case expects, makes a press without effect fail.
    s.setValue(5, false);
    EventSystem& es = scene().system<EventSystem>();
    es.pointerDown(1, {k.x, 360});
    es.pointerUp(1, {k.x, 360});
    EXPECT_FLOAT_EQ(s.value, k.want) << "direction " << static_cast<int>(k.dir);
  }
}

}  // namespace bp::test
