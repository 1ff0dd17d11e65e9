// The level screens by keyboard, gamepad and finger: keys move the carousel one level and play
// or leave, and every touch target is at least 7 mm on the screen sizes the HUD is checked on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_layout.h"
#include "tests/common/touch_targets.h"
#include "tests/levels/level_selection_fixture.h"

namespace bp::test {
namespace {

void tapKey(LevelSelectionTest& t, Key k) {
  t.game->input().injectKey(k, true);
  t.game->frames(1);
  t.game->input().injectKey(k, false);
  t.game->frames(1);
}

void tapPad(LevelSelectionTest& t, PadButton b) {
  t.game->input().injectPadButton(b, true);
  t.game->frames(1);
  t.game->input().injectPadButton(b, false);
  t.game->frames(1);
}

TEST_F(LevelSelectionTest, KeysAndPadMoveOneLevelAndPlayIt) {
  ASSERT_TRUE(openScreen({.levels = 3, .stars = {1, 3}}));
  game->advance(1.5);
  ASSERT_EQ(pager().currentPage(), 2);
  tapKey(*this, Key::Left);
  EXPECT_EQ(pager().currentPage(), 1);
  game->advance(1.2);
  EXPECT_EQ(screen().mImg_badge->sprite, screen().sprite_gold) << "the medal follows a key";
  tapPad(*this, PadButton::DPadLeft);
  EXPECT_EQ(pager().currentPage(), 0);
  tapKey(*this, Key::Left);
  EXPECT_EQ(pager().currentPage(), 0) << "no page before level 1";
  tapKey(*this, Key::D);
  EXPECT_EQ(pager().currentPage(), 1);
  // The stick: one level per push past half way.
  game->input().injectAxis("Horizontal", 0.9f);
  game->frames(5);
  EXPECT_EQ(pager().currentPage(), 2);
  game->input().injectAxis("Horizontal", 0.0f);
  game->frames(2);
  game->advance(0.5);
  tapKey(*this, Key::Return);
  game->frames(1);
  EXPECT_EQ(game->scene().name(), "LoadScene");
  EXPECT_EQ(sv().sv_ilevelSelected, 3);
}

TEST_F(LevelSelectionTest, ReturnOnALockedLevelDoesNothingAndBackLeaves) {
  ASSERT_TRUE(openScreen({.levels = 1}));
  game->advance(1.5);
  tapKey(*this, Key::Right);
  game->advance(0.5);
  tapPad(*this, PadButton::A);
  EXPECT_EQ(game->scene().name(), "LevelSelection");
  tapPad(*this, PadButton::B);
  game->frames(1);
  const bool garage = engine().hasScene("CarSelection");
  EXPECT_EQ(game->scene().name(), garage ? "LoadScene" : "LevelSelection");
  if (garage) {
    EXPECT_EQ(sv().sv_sLoadScene, "CarSelection");
  }
}

TEST_F(LevelSelectionTest, ChooserKeysPickALevelAndEscapeGoesHome) {
  ASSERT_TRUE(openScreen({.scene = "0_LevelSelection"}));
  game->advance(1.0);
  sv().sv_sLoadScene = "MenuScene";
  tapKey(*this, Key::Escape);
  game->frames(1);
  EXPECT_EQ(game->scene().name(), "LoadScene");
  EXPECT_EQ(sv().sv_sLoadScene, "MenuScene");
}

// Every button of both screens, and the open level cards of the carousel, are at least 7 mm on
// a 6-inch phone of each screen size.
TEST_F(LevelSelectionTest, TouchTargetsAreAtLeastSevenMillimetres) {
  for (const char* name : {"LevelSelection", "0_LevelSelection"}) {
    newRun();
    ASSERT_TRUE(openScreen({.levels = 3, .scene = name}));
    game->advance(2.0);
    for (const bp::testing::ScreenSize s : bp::testing::kHudScreenSizes) {
      SCOPED_TRACE(::testing::Message() << name << " " << s.name());
      const Vec2 size = s.pixels();
      const float pixelsPerMm = bp::testing::pixelsPerMm(s);
      EXPECT_GE(bp::testing::expectTouchTargets({&game->scene()}, s, {.onScreen = false}), 3);
      if (std::string(name) != "LevelSelection") continue;
      // The centred card and the video panel of its locked neighbour, as projected.
      Camera* cam = mainCamera(game->scene());
      ASSERT_NE(cam, nullptr);
      for (const char* path : {"Carousel/Level_3", "Carousel/Level_4/Video"}) {
        GameObject* o = find(path);
        const BoxCollider* box = o->getComponent<BoxCollider>();
        const Vec3 half = box->size * 0.5f;
        const Vec3 a =
            cam->worldToScreenPoint(o->transform().transformPoint({-half.x, -half.y, 0}), size);
        const Vec3 b =
            cam->worldToScreenPoint(o->transform().transformPoint({half.x, half.y, 0}), size);
        const float mm = std::min(std::fabs(b.x - a.x), std::fabs(b.y - a.y)) / pixelsPerMm;
        EXPECT_GE(mm, 7.0f) << path;
      }
    }
  }
}

}  // namespace
}  // namespace bp::test
