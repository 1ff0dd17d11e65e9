// The UI module in one test: a scene file declares a canvas, a panel and a button whose click
// calls an operation on another object; pressing the button by name goes through the same
// hit test and pointer events as a finger, and the bound operation runs with its argument.
#include "engine/ui/pointer_driver.h"
#include "tests/ui/ui_fixture.h"

namespace bp::test {

class UiTutorial : public UiTest {};

TEST_F(UiTutorial, PressingAButtonByNameCallsItsBoundOperation) {
  ASSERT_TRUE(engine.loadScene("UiTutorial"));
  engine.step();
  Recorder* router = scene().find("Router")->getComponent<Recorder>();

  // The panel stretches over the canvas less 40 units a side; the button sits 100 units below
  // the panel's centre. Headless, the screen is the 1280x720 reference, so units are pixels.
  auto* play = scene().find("Canvas/Panel/Play")->getComponent<RectTransform>();
  const Rect r = play->screenRect();
  EXPECT_FLOAT_EQ(r.center().x, 640.0f);
  EXPECT_FLOAT_EQ(r.center().y, 260.0f);
  EXPECT_FLOAT_EQ(r.size.x, 320.0f);

  ASSERT_TRUE(ui::pressByName(scene(), "Play"));
  ASSERT_EQ(router->calls.size(), 1u);
  EXPECT_EQ(router->calls[0], "TakeText");
  EXPECT_EQ(std::get<std::string>(router->args[0]), "Play");

  // A tap on the same spot is the same press; a tap on the panel beside it is not.
  EXPECT_TRUE(ui::tapAt(scene(), {640, 260}));
  EXPECT_TRUE(ui::tapAt(scene(), {300, 600}));
  EXPECT_EQ(router->calls.size(), 2u);
}

}  // namespace bp::test
