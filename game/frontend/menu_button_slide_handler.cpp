/*
 * Hands each moving button's target, duration and delay to its own SlideUI, so no timing is kept
 * here. Callers pass four delays in a fixed order, of which the second and fourth are used.
 */
#include "game/frontend/menu_button_slide_handler.h"

#include "engine/core/game_object.h"
#include "game/frontend/slide_ui.h"

void MenuButtonSlideHandler::describe(bp::TypeBuilder<MenuButtonSlideHandler>& t) {
  t.field("script_play", &MenuButtonSlideHandler::script_play,
          "play button's slide; the play button does not move")
      .field("script_moreGames", &MenuButtonSlideHandler::script_moreGames,
             "more-games button's slide")
      .field("script_settings", &MenuButtonSlideHandler::script_settings, "settings button's slide")
      .field("mv_playPosi", &MenuButtonSlideHandler::mv_playPosi, bp::unit::px,
             "held for the scene; the play button does not move")
      .field("mv_mgPosi", &MenuButtonSlideHandler::mv_mgPosi, bp::unit::px,
             "anchored position the more-games button slides in to")
      .field("mv_stsPosi", &MenuButtonSlideHandler::mv_stsPosi, bp::unit::px,
             "anchored position the settings button slides in to")
      .field("mf_animationTime", &MenuButtonSlideHandler::mf_animationTime, bp::unit::s,
             "time of each slide in");
}

// MenuManager passes 0.3 and 0.9, so more-games starts first and settings 0.6 s later. A missing
// slide is skipped without affecting the other.
void MenuButtonSlideHandler::CallMenuButtonSlide(float, float mgDelay, float, float stsDelay) {
  if (script_moreGames)
    script_moreGames->SlideUICall(mf_animationTime, mgDelay, nullptr, mv_mgPosi);
  if (script_settings)
    script_settings->SlideUICall(mf_animationTime, stsDelay, nullptr, mv_stsPosi);
}

// Both buttons share one target and a fixed time, not mf_animationTime. MenuManager's 0.45 and
// 0.15 make settings leave first.
void MenuButtonSlideHandler::OutMenuButton(float, float mgDelay, float, float stsDelay) {
  if (script_moreGames) script_moreGames->SlideUICall(kOutTime, mgDelay, nullptr, kOutPosition);
  if (script_settings) script_settings->SlideUICall(kOutTime, stsDelay, nullptr, kOutPosition);
}
