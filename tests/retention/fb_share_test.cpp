// The showroom's share-to-unlock sign behind car 1: a tap on it (through the scene's collider
// presses) unlocks the car on show 2 s later by the video-unlock path and stores "isshareFB";
// the offer is made once, so a double tap or a later visit unlocks nothing more.
#include "game/retention/fb_share.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/core/static_variables.h"
#include "game/garage/camera_handler.h"
#include "game/garage/car_ownership.h"
#include "tests/common/game_harness.h"

namespace bp::test {
namespace {

class ShowroomShare : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.open("CarShowroom"));
    game.advance(1.0);
  }
  void showCar(int index) {
    while (CameraHandler::staticscript->CarSelected() < index) {
      ASSERT_TRUE(game.press("NextCar"));
      game.advance(1.6);
    }
  }
  GameObject* sign() { return game.find("ShareToUnlock"); }
  /// Taps the sign where the camera shows it, as a finger would.
  void tapSign() {
    const Camera* camera = game.find("Main Camera")->getComponent<Camera>();
    const Vec3 at = sign()->transform().position();
    const Vec3 p = camera->worldToScreenPoint(at, screenSize(game.engine()));
    ASSERT_TRUE(game.tap(p.x, p.y));
  }
  bool owns(int car) { return CarOwnership::Owns(game.prefs(), car); }
  bp::testing::GameHarness game;
};

TEST_F(ShowroomShare, ATapUnlocksTheCarOnShowTwoSecondsLaterOnce) {
  showCar(1);
  ASSERT_TRUE(sign() && sign()->activeInHierarchy());
  ASSERT_FALSE(owns(1));
  tapSign();
  tapSign();  // a second tap while the first waits
  game.advance(1.8);
  EXPECT_FALSE(owns(1)) << "not before 2 s";
  game.advance(0.4);
  EXPECT_TRUE(owns(1));
  EXPECT_EQ(game.prefs().getString(StaticVariables::isshareFB), "true");
  EXPECT_FALSE(sign()->activeInHierarchy()) << "the offer is used";
  game.advance(2.5);
  showCar(2);
  sign()->getComponent<FBShare>()->onColliderPress();  // even reached some other way
  game.advance(2.5);
  EXPECT_FALSE(owns(2)) << "one car for the offer";

  // A later visit does not show it again.
  ASSERT_TRUE(game.open("CarShowroom"));
  game.advance(1.0);
  EXPECT_FALSE(sign()->activeInHierarchy());
}

}  // namespace
}  // namespace bp::test
