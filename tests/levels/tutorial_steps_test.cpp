// The tutorial of a first play, in "Game_Theme_1" with the real HUD, at every screen size the
// HUD tests use: every step has its line, and highlights exactly the control that line names
// (the ring around it and the pointer on or beside it touch no other control, and the pointer
// covers no label, the control's own included), with the step panel clear of it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/gameplay/tutorial_handler.h"
#include "tests/levels/level_run.h"

namespace bp::levels {
namespace {

struct Size {
  int w, h;
};
// GoogleTest finds this overload through the argument's namespace and uses it in failure messages,
// so a failing case shows its size as 1280x720 instead of raw bytes.
void PrintTo(const Size& s, std::ostream* os) {
  *os << s.w << "x" << s.h;
}

constexpr const char* kPlay = "HUD/Canvas/PlayArea/";
/// Every control of the driving screen.
const std::vector<std::string> kControls = {"PauseButton", "ResetButton", "SteerLeft",
                                            "SteerRight",  "Brake",       "Gas",
                                            "Gears/0",     "Gears/1",     "Gears/2"};

// The control is a path below kPlay, and the pointer is the name of a child of the tutorial page's
// Panel.
struct Step {
  std::string line;
  std::string control;
  std::string pointer;
};
// The order is the order of play: the test presses Next once per entry, so a swapped or missing
// entry makes the later text checks fail.
const std::vector<Step> kSteps = {
    {TutorialHandler::kParkLine, "Gears/1", "Finger1"},
    {"Tap and Hold GAS to move ahead", "Gas", "Finger2"},
    {"Tap and Hold BRAKE to Decelerate Or Reverse", "Brake", "Finger2"},
    {"Tap this button to Reset the car.", "ResetButton", "Finger4"},
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a
// spanning x 0 to 10 and b spanning 10 to 20, 10 < 10 is false.
bool overlaps(const Rect& a, const Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}
/// Every label of the driving screen that shows.
void collectLabels(GameObject& o, std::vector<GameObject*>& out) {
  // Returning here drops the whole subtree, so labels under a hidden parent are not collected.
  if (!o.activeInHierarchy()) return;
  if (const Text* t = o.getComponent<Text>(); t && !t->text.empty()) out.push_back(&o);
  for (GameObject* child : o.children())
    collectLabels(*child, out);
}
// The casts cut off fractions, so two rectangles that overlap by less than a pixel can look merely
// adjacent in a failure message.
std::string show(const Rect& r) {
  return fmt::format("({}, {}) {}x{}", int(r.min.x), int(r.min.y), int(r.size.x), int(r.size.y));
}

class TutorialSteps : public ::testing::TestWithParam<Size> {};

TEST_P(TutorialSteps, EveryStepHighlightsExactlyTheControlItsLineNames) {
  const Size size = GetParam();
  Screen screen({float(size.w), float(size.h)});  // outlives the run that uses it
  LevelRun run({.level = 1, .car = 1, .tutorialDone = false});
  // The size goes to whichever Screen the engine ends up with, its own or the local one, and is
  // set before the scene opens.
  if (!run.engine().service<Screen>()) run.engine().provide<Screen>(&screen);
  run.engine().service<Screen>()->setSize({float(size.w), float(size.h)});
  std::string error;
  ASSERT_TRUE(run.open(error)) << error;
  run.game().advance(0.5);
  ASSERT_EQ(run.sv().enum_GameState, e_GameState::Tutorial);
  // A fatal assertion cannot be used in a lambda that returns a value, so a missing object records
  // a failure and yields an empty Rect.
  auto rect = [&](const std::string& path) {
    GameObject* o = run.game().find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->getComponent<RectTransform>()->screenRect() : Rect{};
  };
  const std::string page = "HUD/Canvas/TutorialPage/";
  for (size_t s = 0; s < kSteps.size(); ++s) {
    const Step& step = kSteps[s];
    SCOPED_TRACE("step " + std::to_string(s) + " at " + std::to_string(size.w) + "x" +
                 std::to_string(size.h));
    EXPECT_EQ(run.game().text(page + "Panel/Instructions"), step.line);
    run.game().advance(0.5);  // the named control pulses meanwhile
    // No frame runs between here and the end of the step, so the pulsing control, the ring and the
    // pointer are all measured at the same moment.
    const Rect control = rect(kPlay + step.control);
    GameObject* ring = run.game().find(page + "Highlight");
    ASSERT_TRUE(ring && ring->activeInHierarchy());
    const Rect ringRect = rect(page + "Highlight");
    GameObject* pointer = run.game().find(page + "Panel/" + step.pointer);
    ASSERT_TRUE(pointer && pointer->activeInHierarchy()) << step.pointer;
    const Rect pointerRect = rect(page + "Panel/" + step.pointer);
    EXPECT_TRUE(ringRect.contains(control.center()))
        << "ring " << show(ringRect) << " control " << show(control);
    // The largest signed gap over both axes, negative when the two overlap. A ring ending at x 200
    // and a pointer starting at x 210, level with each other, give 10, which is within the limit
    // of 16.
    const float apart =
        std::max({ringRect.min.x - pointerRect.max().x, pointerRect.min.x - ringRect.max().x,
                  ringRect.min.y - pointerRect.max().y, pointerRect.min.y - ringRect.max().y});
    EXPECT_LE(apart, 16.0f) << "the pointer stands on or beside the ring: pointer "
                            << show(pointerRect) << " ring " << show(ringRect);
    std::vector<GameObject*> labels;
    collectLabels(*run.game().find("HUD/Canvas/PlayArea"), labels);
    // Without a label the loop below would pass having checked nothing.
    ASSERT_FALSE(labels.empty());
    for (GameObject* label : labels)
      EXPECT_FALSE(overlaps(pointerRect, label->getComponent<RectTransform>()->screenRect()))
          << "the pointer covers the label \"" << label->getComponent<Text>()->text << "\" of "
          << label->parent()->name();
    for (const std::string& other : kControls) {
      if (other == step.control) continue;
      const Rect o = rect(kPlay + other);
      EXPECT_FALSE(overlaps(ringRect, o)) << "the ring touches " << other << " " << show(o);
      EXPECT_FALSE(overlaps(pointerRect, o)) << "the pointer touches " << other;
    }
    EXPECT_FALSE(overlaps(rect(page + "Panel"), control)) << "the panel covers the control";
    for (const char* f : {"Finger1", "Finger2", "Finger4"}) {
      // One side is a std::string, so this compares the characters, not the addresses.
      if (f != step.pointer) {
        EXPECT_FALSE(run.game().find(page + "Panel/" + f)->activeInHierarchy()) << f;
      }
    }
    ASSERT_TRUE(run.game().press("Next"));
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, TutorialSteps,
                         ::testing::Values(Size{1280, 720}, Size{960, 720}, Size{1280, 576}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, which 1280x720 satisfies.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace bp::levels
