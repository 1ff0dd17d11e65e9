/*
 * Keeps a continuous position measured in pages and shifts the content rectangle to match it. A
 * drag moves the position directly and estimates its speed; the release turns both into a target
 * page, and goToPage() makes that page current and starts the ease that update() carries on.
 * Dragging and settling exclude each other: beginning a drag stops the ease, and update() leaves
 * the position alone while a finger holds it. setup() has to run again when pages are added or the
 * pager's width changes, as the page layout is computed only there.
 */
#include "engine/ui/swipe_pager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

namespace bp {

void SwipePager::describe(TypeBuilder<SwipePager>& t) {
  t.field("content", &SwipePager::content,
          "rectangle whose children are the pages, moved sideways by a swipe")
      .field("startPage", &SwipePager::startPage, "page shown when the scene starts (0: the first)")
      .field("lastPage", &SwipePager::lastPage,
             "index of the last page; -1: one page per child of content")
      .field("pageWidth", &SwipePager::pageWidth,
             "screen pixels of finger travel per page; 0: the drag area's width")
      .field("dragArea", &SwipePager::dragArea,
             "screen area that takes swipes (x, y, width, height in screen pixels); zero size: the "
             "whole screen")
      .field("settleTime", &SwipePager::settleTime, unit::s,
             "time of the eased snap to a page after release")
      .field("flickSpeed", &SwipePager::flickSpeed, unit::per_s,
             "pages per second above which a release flicks on to the next page")
      .field("onPageChanged", &SwipePager::onPageChanged,
             "calls made with the new page's index when it settles on another page")
      .op("GoToPage", &SwipePager::goTo)
      .op("NextPage", &SwipePager::nextPage)
      .op("PreviousPage", &SwipePager::previousPage)
      .op("Setup", &SwipePager::setup);
}

void SwipePager::awake() {
  setup();
}

void SwipePager::onEnable() {
  scene().system<EventSystem>().addSwipeArea(this);
}

void SwipePager::onDisable() {
  // The lookup may come back empty, in which case there is no list to leave.
  if (EventSystem* es = scene().findSystem<EventSystem>()) es->removeSwipeArea(this);
  dragging_ = false;
}

void SwipePager::setup() {
  if (lastPage >= 0)
    last_ = lastPage;
  else if (content)
    last_ = std::max(0, static_cast<int>(content->gameObject().children().size()) - 1);
  else
    last_ = 0;
  // Assigned directly rather than through changeTo(), so setting up does not call onPageChanged.
  current_ = std::clamp(startPage, 0, last_);
  position_ = static_cast<float>(current_);
  settling_ = dragging_ = false;
  if (content) {
    // Pages side by side, each as wide as the pager's own rectangle (canvas units).
    const RectTransform* own = gameObject().getComponent<RectTransform>();
    const float w = own ? own->size().x : screenSize(engine()).x;
    int i = 0;
    for (GameObject* page : content->gameObject().children()) {
      if (RectTransform* rt = page->getComponent<RectTransform>()) {
        // Each page hangs from the content's left edge at full height; with w = 1280, page 2 sits
        // at x = 2560.
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {0.0f, 1.0f};
        rt->pivot = {0.0f, 0.5f};
        rt->sizeDelta = {w, 0.0f};
        rt->anchoredPosition = {w * static_cast<float>(i), 0.0f};
      }
      // A child without a RectTransform still uses up an index, which keeps positions in step with
      // the child count behind last_.
      ++i;
    }
  }
  place();
}

Vec4 SwipePager::areaRect() const {
  if (dragArea.z > 0 && dragArea.w > 0) return dragArea;
  if (const RectTransform* rt = gameObject().getComponent<RectTransform>()) {
    const Rect r = rt->screenRect();
    return {r.min.x, r.min.y, r.size.x, r.size.y};
  }
  const Vec2 s = screenSize(engine());
  return {0.0f, 0.0f, s.x, s.y};
}

bool SwipePager::containsScreenPoint(const Vec2& p) const {
  const Vec4 a = areaRect();
  return p.x >= a.x && p.y >= a.y && p.x <= a.x + a.z && p.y <= a.y + a.w;
}

float SwipePager::pagePixels() const {
  if (pageWidth > 0) return pageWidth;
  // At least one pixel, because the drag code divides by this.
  return std::max(areaRect().z, 1.0f);
}

void SwipePager::place() {
  if (!content) return;
  const RectTransform* own = gameObject().getComponent<RectTransform>();
  const float w = own ? own->size().x : screenSize(engine()).x;
  // Content moves against the position: 1.5 pages at a width of 1280 put it at -1920, showing the
  // halves of pages 1 and 2.
  content->anchoredPosition.x = -position_ * w;
}

void SwipePager::changeTo(int page) {
  if (page == current_) return;
  // Stored before the call so that a listener reading currentPage() sees the new page.
  current_ = page;
  onPageChanged.invoke(gameObject(), Value(page), page);
}

void SwipePager::goToPage(int page, bool animate) {
  page = std::clamp(page, 0, last_);
  changeTo(page);
  if (!animate || settleTime <= 0) {
    position_ = static_cast<float>(page);
    settling_ = false;
  } else {
    settling_ = true;
    // Easing starts from wherever the pages are now, so a call during a drag's release or an
    // earlier ease causes no jump.
    settleFrom_ = position_;
    settleStart_ = time().unscaledTime;
  }
  place();
}

void SwipePager::onBeginDrag(const PointerEvent& e) {
  dragging_ = true;
  settling_ = false;
  // Start from where the pager is now, minus the threshold already travelled.
  dragStartPosition_ = position_ + (e.position.x - e.pressPosition.x) / pagePixels();
  velocity_ = 0.0f;
  lastMoveTime_ = time().unscaledTime;
  lastMovePosition_ = position_;
}

void SwipePager::onDrag(const PointerEvent& e) {
  if (!dragging_) return;
  float p = dragStartPosition_ - (e.position.x - e.pressPosition.x) / pagePixels();
  // Rubber band: past either end the page follows at a third of the finger's speed.
  const float lo = 0.0f, hi = static_cast<float>(last_);
  // A raw position of -0.6 shows as -0.2, and the overshoot stops growing at 0.3 of a page.
  if (p < lo) p = lo - std::min((lo - p) / 3.0f, 0.3f);
  if (p > hi) p = hi + std::min((p - hi) / 3.0f, 0.3f);
  const double now = time().unscaledTime;
  const double dt = now - lastMoveTime_;
  // Events with nearly the same time would divide by almost zero. The earlier reference point is
  // kept, so their movement counts in the next estimate.
  if (dt > 1e-4) {
    const float v = static_cast<float>((p - lastMovePosition_) / dt);
    // Smooths jitter: an old speed of 1 and a new one of 3 give 0.4 + 1.8 = 2.2. After a gap of
    // more than 0.1 s the old speed is dropped, so a finger that rested before lifting does not
    // flick.
    velocity_ = dt > 0.1 ? v : velocity_ * 0.4f + v * 0.6f;
    lastMoveTime_ = now;
    lastMovePosition_ = p;
  }
  position_ = p;
  place();
}

void SwipePager::onEndDrag(const PointerEvent& e) {
  if (!dragging_) return;
  // Takes in the final movement; this must precede clearing dragging_, or onDrag() would return at
  // once.
  onDrag(e);
  dragging_ = false;
  const bool stale = time().unscaledTime - lastMoveTime_ > 0.15;
  const float v = stale ? 0.0f : velocity_;
  int target = static_cast<int>(std::lround(position_));
  // Moving the finger left raises the position, so a positive speed means a later page. From 1.3 a
  // fast forward release picks 2 and a fast backward one picks 1; goToPage() clamps a target past
  // either end.
  if (v > flickSpeed)
    target = static_cast<int>(std::floor(position_)) + 1;
  else if (v < -flickSpeed)
    target = static_cast<int>(std::ceil(position_)) - 1;
  goToPage(target, true);
}

void SwipePager::update() {
  if (!settling_ || dragging_) return;
  const float t = settleTime <= 0
                      ? 1.0f
                      : static_cast<float>((time().unscaledTime - settleStart_) / settleTime);
  if (t >= 1.0f) {
    // Lands on the exact page number, leaving no rounding remainder from the ease.
    position_ = static_cast<float>(current_);
    settling_ = false;
  } else {
    const float u = 1.0f - t;
    // Fast at first, slow at the end: halfway through the time, 1 - 0.125 = 0.875 of the distance
    // is done.
    const float eased = 1.0f - u * u * u;
    position_ = settleFrom_ + (static_cast<float>(current_) - settleFrom_) * eased;
  }
  place();
}

}  // namespace bp
