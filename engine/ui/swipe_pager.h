// SwipePager: horizontal pages that the player swipes through with a finger.
//
// Pages are the children of `content` (a RectTransform), laid side by side one page width
// apart by setup(). While a finger drags inside the drag area, pagePosition() follows it (one
// page per pageWidth pixels, a little rubber band past the ends); on release the pager picks
// the nearest page — or the next one in the swipe's direction after a flick — makes it the
// current page at once (onPageChanged fires then) and eases pagePosition to it over
// settleTime seconds (unscaled, ease-out cubic). goToPage does the same from code.
//
// The drag area is `dragArea` (screen pixels x, y, width, height) when it has a size, else the
// pager's own rectangle, else the whole screen; drags that start on a widget that takes drags
// itself (a slider) stay with that widget. Swipes are injected in tests through the
// EventSystem or bp::ui::swipe.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_binding.h"

namespace bp {

class RectTransform;

class SwipePager : public Component, public PointerHandler, public SwipeArea {
 public:
  /// Holder of the pages (moved horizontally); optional for pagers that only report values.
  RectTransform* content = nullptr;
  int startPage = 0;
  /// Index of the last page; -1 = from the number of content children.
  int lastPage = -1;
  /// Screen pixels per page of finger travel; 0 = the drag area's width.
  float pageWidth = 0.0f;
  /// Screen area that takes drags (x, y, width, height in pixels); zero size = see above.
  Vec4 dragArea{0.0f};
  /// Seconds of the eased snap to a page.
  float settleTime = 0.35f;
  /// Pages per second above which a release counts as a flick.
  float flickSpeed = 1.5f;
  /// Called with the new current page (int) whenever it changes.
  UiEvent<int> onPageChanged;

  static void describe(TypeBuilder<SwipePager>& t);

  /// \name Pages
  ///@{
  int currentPage() const { return current_; }
  int pageCount() const { return last_ + 1; }
  int lastPageIndex() const { return last_; }
  /// Continuous position in pages (follows the finger, eases to currentPage after release).
  float pagePosition() const { return position_; }
  bool fingerDown() const { return dragging_; }
  /// True while easing toward the current page.
  bool settling() const { return settling_; }
  /// Applies startPage, lastPage and the page layout; jumps to startPage.
  void setup();
  /// Makes `page` (clamped) current and eases to it (or jumps when !animate).
  void goToPage(int page, bool animate = true);
  void nextPage() { goToPage(current_ + 1); }
  void previousPage() { goToPage(current_ - 1); }
  void goTo(int page) { goToPage(page); }
  /// Pixels of finger travel per page as used now.
  float pagePixels() const;
  ///@}

  // PointerHandler / SwipeArea
  bool takesPresses() const override { return false; }
  bool takesDrags() const override { return true; }
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  bool containsScreenPoint(const Vec2& p) const override;
  PointerHandler& areaHandler() override { return *this; }
  GameObject& areaObject() override { return gameObject(); }

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  Vec4 areaRect() const;
  void place();
  void changeTo(int page);
  int current_ = 0;
  int last_ = 0;
  float position_ = 0.0f;
  bool dragging_ = false;
  bool settling_ = false;
  float dragStartPosition_ = 0.0f;
  float settleFrom_ = 0.0f;
  double settleStart_ = 0.0;
  // Velocity estimate (pages per second) from the last moves.
  float velocity_ = 0.0f;
  double lastMoveTime_ = 0.0;
  float lastMovePosition_ = 0.0f;
};

}  // namespace bp
