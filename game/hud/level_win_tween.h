// LevelWinTween: the entry animation of the level-complete panel, on the panel's own object.
// It fades the panel's dimmed backdrop (the Image on its object), pops the badges of the stars
// the completion earned, pops the like and share buttons and then sets the menu state to
// LevelWin; its GetCoins button pays a 5000 cash bonus for a watched rewarded video.
//
// The HUD (UIHandler) shows the panel, tells it the stars earned (badgeStars) before its start,
// and starts Fade / SlideInPanel from its win routine. The badges start by themselves: when the
// component starts it runs Badge(badgeStars, 0.5). The badges and buttons are expected to start
// at scale (0, 0, 0). LevelWinTween::staticscript points at the live panel. Main thread only.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "game/monetisation/ad_manager.h"

namespace bp {
class Image;
}  // namespace bp

class LevelWinTween : public bp::Component {
 public:
  static inline bp::LiveInstance<LevelWinTween> staticscript;

  /// The dimmed backdrop: the Image on this object (taken at start).
  bp::Image* mImg_alpha = nullptr;
  /// The three badges, popped by Badge.
  bp::GameObject* mg_bronze = nullptr;
  bp::GameObject* mg_silver = nullptr;
  bp::GameObject* mg_gold = nullptr;
  /// The like and share buttons, popped by PopFbBtn.
  bp::GameObject* mg_fbLike = nullptr;
  bp::GameObject* mg_fbShare = nullptr;
  /// Held for the scene; no operation uses them.
  bp::GameObject* script_Panel = nullptr;
  bp::GameObject* script_next = nullptr;
  bp::GameObject* script_home = nullptr;
  bp::GameObject* script_retry = nullptr;
  bp::Vec2 mv_Panel{0.0f};
  bp::Vec2 mv_next{0.0f};
  bp::Vec2 mv_home{0.0f};
  bp::Vec2 mv_retry{0.0f};
  /// Stars shown at start (1..3): the HUD writes the stars the completion earned.
  int badgeStars = 2;

  /// Cash paid by a watched bonus video.
  static constexpr int kVideoBonus = 5000;
  /// Seconds from the start to the badge pops.
  static constexpr float kStartBadgeDelay = 0.5f;

  LevelWinTween() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<LevelWinTween>& t);

  // ---- Backdrop -------------------------------------------------------------------------------
  /// Value tween of the backdrop alpha from `from` to `to`: 0.35 s after 0.12 s, linear.
  void Fade(float from, float to);
  /// Sets the backdrop's alpha, keeping its colour.
  void FadeValue(float value);

  // ---- Pops -----------------------------------------------------------------------------------
  // Badge values outside 1..3 show nothing. Each badge scales to 1 over 1 s, ease-out-elastic,
  // 0.15 s apart (bronze 0.15 s, silver 0.3 s, gold 0.45 s after the wait).
  /// After `delay` s pops `badgeGive` badges.
  void Badge(int badgeGive, float delay);
  /// After 0.25 s pops the like and share buttons (`delay` is not used).
  void SlideInPanel(float delay);
  /// Like, then share, scale to 1 over 1 s after 0.15 s, ease-out-quint; then StateChange.
  void PopFbBtn();
  /// Menu state := LevelWin.
  void StateChange();

  /// The bonus button: asks the advert scheduler for a rewarded video (nothing when there is
  /// none); a watched one adds 5000 to the saved cash, a skipped one nothing. The panel's cash
  /// texts are not refreshed by it.
  void GetCoins();

 protected:
  void start() override;

 private:
  bp::Routine badgeRoutine(int badgeGive, float delay);
  bp::Routine slideRoutine();
  RewardVideoCallback bonusCallback_;
};
