// The briefing panel over the level's start, on the HUD fixture (a timer level of two bays,
// the first driven into nose first).
#include "game/gameplay/level_briefing.h"

#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {

class BriefingPanelTest : public HudTest {};

TEST_F(BriefingPanelTest, ShowsTheGoalForTwoSecondsOfTheStartDelay) {
  ASSERT_TRUE(openLevel());
  advance(0.1);
  ASSERT_TRUE(shown("Canvas/Briefing"));
  EXPECT_EQ(text("Canvas/Briefing/Title"), "Two bays: park in each in turn");
  EXPECT_EQ(text("Canvas/Briefing/Lines"), "Drive in nose first");
  // 1.9 s after opening, just inside the two seconds; the next 0.2 s makes it 2.1 s and crosses
  // the limit.
  advance(1.8);
  EXPECT_TRUE(shown("Canvas/Briefing"));
  EXPECT_NE(sv().enum_GameState, e_GameState::Gameplay) << "the start is still frozen";
  advance(0.2);
  EXPECT_FALSE(shown("Canvas/Briefing"));
  untilPlaying();
}

TEST_F(BriefingPanelTest, AnyKeyOrTapHidesItAndTheStartKeepsItsTime) {
  struct Case {
    const char* what;
    // A plain function pointer is enough since the lambdas capture nothing; the harness is passed
    // in because each case opens a new one.
    void (*act)(testing::GameHarness&);
  };
  const Case cases[] = {
      {"a key", [](testing::GameHarness& g) { g.input().injectKey(Key::Space, true); }},
      {"a tap",
       [](testing::GameHarness& g) {
         g.input().injectTouch(0, TouchPhase::Began, {640, 360});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(openLevel());
    advance(0.5);
    ASSERT_TRUE(shown("Canvas/Briefing"));
    c.act(*game);
    // Injected input takes effect only once frames run, so a short step comes before the check.
    advance(0.05);
    EXPECT_FALSE(shown("Canvas/Briefing"));
    // That is 2.55 s since opening, past the panel's own two seconds, and the start is still held
    // back.
    advance(2.0);
    EXPECT_NE(sv().enum_GameState, e_GameState::Gameplay) << "skipping does not start early";
    untilPlaying();
  }
}

}  // namespace
}  // namespace bp::test
