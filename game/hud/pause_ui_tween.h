// PauseUITween: the animation component of the pause panel, on the panel's own object. Its only
// visible animation is the dimmed backdrop (the Image on its object) fading to 0.75 when the
// game pauses and back to 0 when it resumes; the slide operations the HUD calls wait 0.85 s
// and then do nothing, and none of the operations the HUD calls changes the menu state.
//
// UIHandler::PauseUI / ResumeUI call Fade and SlideInPanelIn / SlideInPanelOut. The button
// references and slide targets are held for the scene. PauseUITween::staticscript points at the
// live panel. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace bp {
class Image;
}  // namespace bp

class PauseUITween : public bp::Component {
 public:
  static inline bp::LiveInstance<PauseUITween> staticscript;

  /// The dimmed backdrop: the Image on this object (taken at start).
  bp::Image* mImg_alpha = nullptr;
  /// Held for the scene; no operation uses them.
  bp::GameObject* mg_resume = nullptr;
  bp::GameObject* mg_retry = nullptr;
  bp::GameObject* mg_sound = nullptr;
  bp::GameObject* script_Panel = nullptr;
  bp::GameObject* script_more = nullptr;
  bp::GameObject* script_home = nullptr;
  bp::Vec2 mv_Panel{0.0f};
  bp::Vec2 mv_more{0.0f};
  bp::Vec2 mv_home{0.0f};
  bp::Vec2 mv_PanelOut{0.0f};
  bp::Vec2 mv_moreOut{0.0f};
  bp::Vec2 mv_homeOut{0.0f};

  PauseUITween() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<PauseUITween>& t);

  /// Value tween of the backdrop alpha from `from` to `to`: 0.35 s after 0.12 s, linear.
  void Fade(float from, float to);
  /// Sets the backdrop's alpha, keeping its colour.
  void FadeValue(float value);
  /// After 0.85 s, PopBtnIn (`delay` is not used).
  void SlideInPanelIn(float delay);
  /// After 0.85 s, PopBtnOut (`delay` is not used).
  void SlideInPanelOut(float delay);
  /// Menu state := Pause.
  void StateChange();
  /// Menu state := Gameplay.
  void StateChangeOut();
  /// No effect.
  void PauseUIOut() {}
  void PopBtnIn() {}
  void PopBtnOut() {}

 protected:
  void start() override;
};
