// LevelFailTween: the entry animation of the level-fail panel, on the panel's own object. It
// fades the panel's dimmed backdrop (the Image on its object), slides the panel body and its
// three buttons to their places, pops the "level failed" banner and then sets the menu state to
// LevelFail.
//
// The HUD's fail routine (UIHandler::LevelFailDelay) starts Fade and SlideInPanel. The sliding
// elements are RectTransforms moved by their anchoredPosition (z = 0) from wherever the scene
// puts them (off-screen) to the mv_ targets; the banner is expected to start at scale (0, 0, 0).
// LevelFailTween::staticscript points at the live panel. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
class RectTransform;
}  // namespace bp

class LevelFailTween : public bp::Component {
 public:
  static inline bp::LiveInstance<LevelFailTween> staticscript;

  /// The dimmed backdrop: the Image on this object (taken at start).
  bp::Image* mImg_alpha = nullptr;
  /// The level-failed banner.
  bp::GameObject* mg_fail = nullptr;
  /// The panel body and its three buttons, and where each slides to (canvas units).
  bp::RectTransform* script_Panel = nullptr;
  bp::RectTransform* script_more = nullptr;
  bp::RectTransform* script_home = nullptr;
  bp::RectTransform* script_retry = nullptr;
  bp::Vec2 mv_Panel{0.0f};
  bp::Vec2 mv_more{0.0f};
  bp::Vec2 mv_home{0.0f};
  bp::Vec2 mv_retry{0.0f};

  /// Seconds of each slide.
  static constexpr float kSlideTime = 1.0f;

  LevelFailTween() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<LevelFailTween>& t);

  /// Value tween of the backdrop alpha from `from` to `to`: 0.35 s after 0.12 s, linear.
  void Fade(float from, float to);
  /// Sets the backdrop's alpha, keeping its colour.
  void FadeValue(float value);

  // The slide: at once the panel (1 s after 0.15 s); after `delay` s home, more and retry
  // (1 s each, after 0.15, 0.3 and 0.45 s); 0.85 s after that the banner pops.
  /// Slides the panel and its buttons in, then pops the banner.
  void SlideInPanel(float delay);
  /// The banner scales to 1 over 1 s after 0.15 s, ease-out-elastic; then StateChange.
  void PopFbBtn();
  /// Menu state := LevelFail.
  void StateChange();

  /// The panel's close button: the level controller's final failure.
  void CloseButtonClicked();
  /// No effect.
  void ContinueButtonClicked() {}
  void ShowLFAd() {}
  void WatchVideoFree() {}

 protected:
  void start() override;

 private:
  bp::Routine slideRoutine(float delay);
  void slide(bp::RectTransform* element, const bp::Vec2& to, float delay);
};
