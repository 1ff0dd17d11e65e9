// MenuButtonSlideHandler: slides the menu's side buttons in when the menu opens and out when it
// closes, through each button's SlideUI. The more-games and settings buttons move; the play
// button stays where it is (playDelay and storeDelay are not used).
//
// The static reference `staticscript` is set when the handler is enabled, if empty, and cleared
// when it is disabled. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class SlideUI;

class MenuButtonSlideHandler : public bp::Component {
 public:
  static inline bp::LiveInstance<MenuButtonSlideHandler> staticscript;

  SlideUI* script_play = nullptr;
  SlideUI* script_moreGames = nullptr;
  SlideUI* script_settings = nullptr;
  /// Slide-in targets (anchored positions, canvas units).
  bp::Vec2 mv_playPosi{0.0f};
  bp::Vec2 mv_mgPosi{0.0f};
  bp::Vec2 mv_stsPosi{0.0f};
  /// Seconds of a slide in.
  float mf_animationTime = 0.5f;

  /// Where the buttons go when they slide out (anchored position) and how long it takes.
  static constexpr bp::Vec2 kOutPosition{-2000.0f, 121.0f};
  static constexpr float kOutTime = 1.0f;

  MenuButtonSlideHandler() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<MenuButtonSlideHandler>& t);

  /// More games to mv_mgPosi after mgDelay, settings to mv_stsPosi after stsDelay.
  void CallMenuButtonSlide(float playDelay, float mgDelay, float storeDelay, float stsDelay);
  /// The same buttons to kOutPosition over kOutTime, with the same delays.
  void OutMenuButton(float playDelay, float mgDelay, float storeDelay, float stsDelay);
};
