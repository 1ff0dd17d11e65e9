// DailyBonusUIHandler: the daily-bonus panel. It highlights the streak day among five day images
// (day 5 and later: the fifth), shows the congratulation line with the day's amount, and on a
// claim credits the amount 0.65 s later (through MainMenuController::AddCoins, which refreshes the
// cash on screen), marks the day claimed and closes.
//
// A claim pays only while a bonus is available (StaticVariables::isDailyBonusAvaliable) and at
// most once: the claim button is hidden on a day already claimed, and a second press during the
// 0.65 s pays nothing. The menu state is None while a claim runs; closing the panel gives back the
// state it had when the panel opened (the menu's buttons work again). Put it on the panel's root
// object. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "game/core/static_variables.h"

namespace bp {
class Image;
class Text;
}  // namespace bp

class DailyBonusUIHandler : public bp::Component {
 public:
  /// One highlight image per streak day 1..5, in order.
  std::vector<bp::Image*> _TodayButton;
  /// The congratulation line; optional.
  bp::Text* _ClaimBonusTimer = nullptr;
  /// The claim button (hidden when nothing can be claimed); optional.
  bp::GameObject* mg_claim = nullptr;

  static constexpr float kClaimDelay = 0.65f;

  static void describe(bp::TypeBuilder<DailyBonusUIHandler>& t);

  /// Highlights the streak day and writes the line for the current state.
  void setDataBasedOnSelected();
  /// The claim button: credits the day's amount after 0.65 s (only while one is available).
  void OnClaimClick();
  /// The close button and the end of a claim: hides the panel.
  void OnCloseClick();

  /// The congratulation line for `amount`.
  static std::string CongratulationLine(int amount);

 protected:
  void onEnable() override;
  void start() override;

 private:
  bp::Routine Claim();
  e_MenuState stateBefore_ = e_MenuState::Menu;
  bool claiming_ = false;
};
