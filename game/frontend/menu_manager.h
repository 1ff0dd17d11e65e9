// MenuManager: the menu's older controller, kept for its animations: the title reveal and the
// slide-in of the menu buttons when the menu opens, their slide-out when it closes, and the bars.
// The router and the other screens address MainMenuController; this one is reached only from the
// scene (and through its `staticscript`).
//
// When enabled it writes three first-run defaults (levels, cash, the 20-character owned-cars
// string), each only when absent. At start and on CallMenuUI: the title reveal at once, then
// 1.5 s later the menu panel is shown and the side buttons slide in (0.3 s and 0.9 s). Main
// thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_binding.h"

namespace bp {
class Image;
}
class MenuPopUpEffects;
class SlideUI;

class MenuManager : public bp::Component {
 public:
  static inline bp::LiveInstance<MenuManager> staticscript;

  /// \name Editor fields
  ///@{
  /// The menu panel and the settings panel (pop-ups with an exit animation).
  MenuPopUpEffects* script_menuUI = nullptr;
  MenuPopUpEffects* script_settingsUI = nullptr;
  /// Sliding elements and their targets (anchored positions).
  SlideUI* script_topBar = nullptr;
  bp::Vec3 mv_topBarSlide{0.0f};
  SlideUI* script_btmBar = nullptr;
  bp::Vec3 mv_btmBarSlide{0.0f};
  SlideUI* script_settingsPanel = nullptr;
  bp::Vec3 mv_settingPanelSlide{0.0f};
  SlideUI* script_dailyBonus = nullptr;
  bp::Vec3 mv_dailyBonus{0.0f};
  bp::Image* mImg_alpha = nullptr;
  bp::Image* mImg_aboutInfo = nullptr;
  bp::Image* mImg_integerInfo = nullptr;
  /// Held for the scene; not called.
  bp::UiEvent<> callBack;
  bool b_about = false;
  ///@}

  /// \name Timings (seconds)
  ///@{
  static constexpr float kPanelAfterTitle = 1.5f;
  static constexpr float kBarTime = 1.0f;
  static constexpr float kBarOutDelay = 0.25f;
  static constexpr float kMenuExitDelay = 0.15f;
  ///@}

  MenuManager() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<MenuManager>& t);

  /// The menu-in routine without delay: title reveal, then the panel and the button slides.
  void CallMenuUI();
  /// Top and bottom bars to their targets over 1 s.
  void BarIn();
  /// MenuOut after 0.25 s.
  void BarOut();
  /// The menu panel's exit (after 0.15 s) and the side buttons out (0.45 s and 0.15 s).
  void MenuOut();
  /// After `delay`: the 0.35 s fade value tween (its FadeValue does nothing).
  void SettingsIn(float delay);
  void FadeValue(float) {}
  /// \name No effect
  ///@{
  void SettingsOut() {}
  void AboutInfoIn() {}
  void AboutInfoOut() {}
  void DailyBonusIn() {}
  void DailyBonusOut() {}
  void SlideInSettings() {}
  void SlideOutSettings() {}
  ///@}

 protected:
  void onEnable() override;
  void start() override;

 private:
  bp::Routine MenuInAfter(float delay);
  bp::Routine After(float delay, void (MenuManager::*fn)());
  bp::Routine FadeAfter(float delay);
};
