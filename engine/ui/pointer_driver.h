// Pointer driving for tests, the headless --script "press NAME" and the lead's harness: the
// same event path a finger takes, without a device.
//
// Every call acts at once (no frame has to pass) through the EventSystem of `scene`, with a
// pointer id of its own (kDriverPointer) so that it never mixes with device touches.
#pragma once

#include <string_view>

#include "engine/core/math.h"

namespace bp {

class Scene;
class GameObject;

namespace ui {

inline constexpr int kDriverPointer = 1000;

/// Presses the active UI object named `objectName` (a button, toggle or any raycast target;
/// searched in `scene` first, then in the other live scenes): pointer down and up at the centre
/// of its rectangle, so press, release and click follow the normal routing. Returns false, with
/// a log line saying why, when there is no such active object, it has no size on screen, or
/// another object lies on top of its centre (the press then goes to that object, as a finger's
/// would).
bool pressByName(Scene& scene, std::string_view objectName);

/// Taps the screen at `screenPos` (pixels, bottom-left origin). Returns true when a raycast
/// target was hit.
bool tapAt(Scene& scene, const Vec2& screenPos);

/// Drags from `from` to `to` in `steps` moves and releases (a swipe without time passing: no
/// flick; step the engine between EventSystem moves for flicks).
void swipe(Scene& scene, const Vec2& from, const Vec2& to, int steps = 8);

/// The active object named `objectName` that pressByName would press, or nullptr.
GameObject* findPressable(Scene& scene, std::string_view objectName);

}  // namespace ui
}  // namespace bp
