// Save points: the first pass records where the car continues from after a crash.
#include "game/gameplay/save_point.h"

#include "game/gameplay/save_point_handler.h"
#include "tests/gameplay/level_fixture.h"

namespace bp::test {
namespace {

TEST_F(LevelTest, ASavePointRecordsItselfAtTheCarsHeightOnce) {
  LevelOptions o;
  o.scene = "CrashFixture";
  ASSERT_TRUE(openLevel(o));
  untilPlaying();
  EXPECT_EQ(SavePointHandler::instance->LastSavePointTransform, nullptr);
  placeCar({0, 0.2f, 12});
  GameObject& point = object("Levels/Level1/SavePoint");
  EXPECT_EQ(SavePointHandler::instance->LastSavePointTransform, &point.transform());
  EXPECT_FALSE(point.activeSelf());
  EXPECT_FALSE(point.getComponent<SavePoint>()->hasEntered);
  // The point stood 1.5 m up; the car, put down with its origin at 0.2 m, entered with its body
  // (0.8 m above the origin) at about 1 m.
  EXPECT_NEAR(point.transform().position().y, 1.0f, 0.05f) << "the entering body's height";
  EXPECT_NEAR(point.transform().position().z, 12.0f, 0.001f);
}

TEST_F(LevelTest, TheCheckpointBannerShowsOnLevelsOneAndTwoOnly) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(::testing::Message() << "level " << level);
    LevelOptions o;
    o.scene = "CrashFixture";
    ASSERT_TRUE(openLevel(o));
    untilPlaying();
    sv().sv_ilevelSelected = level;  // the same layout played as another level
    car().transform().setPosition({0, 0.2f, 12});
    ASSERT_TRUE(
        advanceUntil([] { return SavePointHandler::instance->LastSavePointTransform; }, 0.2));
    EXPECT_EQ(object("Hud/CheckPointText").activeSelf(), level <= 2);
    advance(0.7);
    EXPECT_FALSE(object("Hud/CheckPointText").activeSelf()) << "gone after 0.65 s";
  }
}

}  // namespace
}  // namespace bp::test
