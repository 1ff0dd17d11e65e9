// "PhysicsPlayground" in a real 1280×720 window, as `baypark --scene PhysicsPlayground` opens it:
// a lit world (sky, ground, ramp, crates and cars drawn, no black screen) and the simple car's
// speed and gear readouts showing its "MPH: n" and "Gear: n" while it drives. Needs a display:
// run under `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the test is skipped. The
// screenshot goes to $BAYPARK_SCREENSHOT_DIR (default: the working folder) as playground.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "engine/core/frame_pacer.h"
#include "engine/input/input.h"
#include "engine/render/bitmap.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "game/gameplay/standalone_car_controller.h"
#include "tests/common/window_game.h"

namespace bp {
namespace {

TEST(PlaygroundWindow, DrawsALitWorldAndTheSimpleCarsReadouts) {
  testing::WindowGame window;
  if (std::string why = window.open({}); !why.empty()) GTEST_SKIP() << why;
  baypark::GameRuntime& game = window.runtime();
  ASSERT_TRUE(game.start("PhysicsPlayground"));
  Engine& engine = game.engine();
  FramePacer pacer(engine);
  // A thumb held on the gas pedal (bottom right).
  engine.service<Input>()->injectTouch(0, TouchPhase::Began, {1200, 90});
  while (engine.time().unscaledTime < 2.0)
    pacer.tick(1.0 / 15.0);

  const Bitmap b = window.shot("playground.png");
  ASSERT_EQ(b.width(), 1280);
  int black = 0, total = 0;
  for (int y = 0; y < b.height(); y += 8)
    for (int x = 0; x < b.width(); x += 8, ++total) {
      const Rgba8 p = b.at(x, y);
      black += p.r < 12 && p.g < 12 && p.b < 12;
    }
  EXPECT_LT(black, total / 20) << black << " of " << total << " samples are black";
  // The sky at the top centre is blue, the ground below the middle a light grey.
  const Rgba8 sky = b.at(640, 150);
  EXPECT_GT(sky.b, sky.r + 30);
  const Rgba8 ground = b.at(640, 620);
  EXPECT_NEAR(ground.r, ground.b, 25);
  EXPECT_GT(ground.r, 100);

  GameObject* simple = engine.activeScene().find("SimpleCar");
  ASSERT_NE(simple, nullptr);
  const StandaloneCarController* car = simple->getComponent<StandaloneCarController>();
  ASSERT_NE(car, nullptr);
  EXPECT_GT(car->currentSpeed, 1.0f) << "the simple car drives on its gas pedal";
  const Text* speed = engine.activeScene().find("PedalCanvas/SpeedBox/Speed")->getComponent<Text>();
  const Text* gear = engine.activeScene().find("PedalCanvas/GearBox/Gear")->getComponent<Text>();
  EXPECT_EQ(speed->text, car->speedLabel);
  EXPECT_NE(speed->text, "MPH: 0");
  EXPECT_EQ(gear->text, car->gearLabel);
}

}  // namespace
}  // namespace bp
