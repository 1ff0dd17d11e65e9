/*
 * Chooses between two anchored positions for a message by measuring how much of the bay's screen
 * rectangle each would cover. The measuring is done by really moving the RectTransform and reading
 * its screenRect, so the position has to be set before each reading and settled at the end.
 */
#include "game/gameplay/camera/keep_clear_of_bay.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/gameplay/camera/level_camera.h"

namespace {

/// Area of the overlap of two rectangles.
float overlapArea(const bp::Rect& a, const bp::Rect& b) {
  const float w = std::min(a.max().x, b.max().x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max().y, b.max().y) - std::max(a.min.y, b.min.y);
  // Both sides are tested because two negative ones, say -2 and -3 for rectangles apart on both
  // axes, would multiply to a false overlap of 6.
  return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

}  // namespace

void KeepClearOfBay::describe(bp::TypeBuilder<KeepClearOfBay>& t) {
  t.field("altPosition", &KeepClearOfBay::altPosition, bp::unit::px,
          "the message's other place (anchored position), taken when its own covers the bay");
}

void KeepClearOfBay::awake() {
  if (auto* rt = gameObject().getComponent<bp::RectTransform>()) home_ = rt->anchoredPosition;
}

void KeepClearOfBay::keepClear() {
  auto* rt = gameObject().getComponent<bp::RectTransform>();
  const LevelCamera* views = LevelCamera::Instance.get();
  if (!rt || !views) return;
  bp::Rect bay;
  if (!views->bayScreenRect(bay)) {
    rt->anchoredPosition = home_;
    moved_ = false;
    return;
  }
  // Measured from home each time, so the message returns as soon as home is free.
  rt->anchoredPosition = home_;
  const float atHome = overlapArea(rt->screenRect(), bay);
  if (atHome <= 0.0f) {
    moved_ = false;
    return;
  }
  rt->anchoredPosition = altPosition;
  const float atAlt = overlapArea(rt->screenRect(), bay);
  // A tie keeps the message at home.
  moved_ = atAlt < atHome;
  rt->anchoredPosition = moved_ ? altPosition : home_;
}
