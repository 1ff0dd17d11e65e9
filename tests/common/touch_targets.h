// Touch targets of a screen: every control a finger presses is at least 7 mm (48 dp) on a
// 6-inch phone, at each of the screen sizes the HUD is checked at, and lies on the screen.
//
// A screen test opens its scene, shows the pages and pop-ups it wants measured, then calls
// expectTouchTargets once per size of kHudScreenSizes. The layout is built afresh for that size
// (the scene's own layout is not changed), so one run checks every size. Failures name the
// object's path and its size in pixels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_layout.h"

namespace bp::testing {

struct ScreenSize {
  int w = 1280, h = 720;
  std::string name() const { return std::to_string(w) + "x" + std::to_string(h); }
  Vec2 pixels() const { return {static_cast<float>(w), static_cast<float>(h)}; }
};

/// The screen sizes every screen is checked at: the 1280x720 reference, a 4:3 tablet, a wide
/// 20:9 window at the reference width, a tall 20:9 phone and full HD.
inline const ScreenSize kHudScreenSizes[] = {
    {1280, 720}, {960, 720}, {1280, 576}, {2400, 1080}, {1920, 1080}};

/// Pixels per millimetre on a 6-inch (diagonal) phone whose screen is `size` pixels.
inline float pixelsPerMm(ScreenSize size) {
  const Vec2 s = size.pixels();
  return std::hypot(s.x, s.y) / (6.0f * 25.4f);
}

struct TouchTargetRules {
  /// What counts as a target (default: every active Selectable: buttons, toggles, sliders).
  std::function<bool(const GameObject&)> isTarget;
  /// Also check that each target lies wholly on the screen.
  bool onScreen = true;
};

/// Lays out `scenes` on `size` and EXPECTs every target to be at least 7 mm on its short side
/// (and on the screen, by the rules). Returns how many targets were checked.
inline int expectTouchTargets(const std::vector<Scene*>& scenes, ScreenSize size,
                              const TouchTargetRules& rules = {}) {
  const Vec2 screen = size.pixels();
  const float perMm = pixelsPerMm(size);
  UiLayout layout;
  layout.build(scenes, screen);
  int targets = 0;
  for (const UiNode& n : layout.nodes()) {
    const GameObject& o = *n.object;
    if (!o.activeInHierarchy()) continue;
    if (rules.isTarget ? !rules.isTarget(o) : !o.getComponent<Selectable>()) continue;
    ++targets;
    // A turned target is as big as it is before its turn (not the box around it).
    const float mm = std::min(n.unturned.size.x, n.unturned.size.y) / perMm;
    EXPECT_GE(mm, 7.0f) << o.path() << " is " << n.unturned.size.x << "x" << n.unturned.size.y
                        << " px on " << size.name();
    if (!rules.onScreen) continue;
    const Rect r = n.screen;
    EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max().x <= screen.x && r.max().y <= screen.y)
        << o.path() << " reaches off the " << size.name() << " screen: " << r.min.x << ","
        << r.min.y << " to " << r.max().x << "," << r.max().y;
  }
  return targets;
}

}  // namespace bp::testing
