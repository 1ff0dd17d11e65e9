/*
 * Fills the daily-bonus panel from the streak day saved in Prefs and the availability flag in
 * StaticVariables. Enabling the panel remembers the menu state, start writes the highlight and
 * text, and a claim runs as a routine that pays after a delay, then closes the panel through the
 * same method as the close button. While claiming_ is set, further claims and closing are refused.
 */
#include "game/retention/daily_bonus_ui_handler.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/frontend/main_menu_controller.h"
#include "game/frontend/menu_cash_display.h"
#include "game/retention/daily_bonus_script.h"

void DailyBonusUIHandler::describe(bp::TypeBuilder<DailyBonusUIHandler>& t) {
  t.field("_TodayButton", &DailyBonusUIHandler::_TodayButton,
          "one highlight image per streak day 1..5, in order; today's is lit")
      .field("_ClaimBonusTimer", &DailyBonusUIHandler::_ClaimBonusTimer,
             "congratulation line with the day's cash; optional")
      .field("mg_claim", &DailyBonusUIHandler::mg_claim,
             "claim button, hidden when nothing can be claimed today; optional")
      .op("setDataBasedOnSelected", &DailyBonusUIHandler::setDataBasedOnSelected)
      .op("OnClaimClick", &DailyBonusUIHandler::OnClaimClick)
      .op("OnCloseClick", &DailyBonusUIHandler::OnCloseClick);
}

std::string DailyBonusUIHandler::CongratulationLine(int amount) {
  return "Congratulations! You got " + std::to_string(amount) + " Coins for FREE Today..!!";
}

// None is skipped because it is the state a running claim sets; if it were remembered,
// OnCloseClick would hand it back to the menu.
void DailyBonusUIHandler::onEnable() {
  const e_MenuState state = StaticVariables::of(*this).enum_MenuState;
  if (!claiming_ && state != e_MenuState::None) stateBefore_ = state;
}

void DailyBonusUIHandler::start() {
  setDataBasedOnSelected();
}

void DailyBonusUIHandler::setDataBasedOnSelected() {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const int day = prefs ? prefs->getInt(DailyBonusScript::_dailyBonusDaysCount) : 0;
  // Day 7 gives min(7, 5) - 1 = 4, the fifth image, while day 0 (nothing saved) gives -1 and is
  // raised to 0, the first.
  int index = std::min(day, 5) - 1;
  if (index < 0) index = 0;
  for (bp::Image* img : _TodayButton)
    if (img) img->gameObject().setActive(false);
  if (index < static_cast<int>(_TodayButton.size()) && _TodayButton[index])
    _TodayButton[index]->gameObject().setActive(true);
  // When nothing can be claimed, the line looks one day ahead: on day 3 it names day 4's amount,
  // 3000.
  const bool available = StaticVariables::of(*this).isDailyBonusAvaliable && !claiming_;
  if (_ClaimBonusTimer) {
    _ClaimBonusTimer->text = available ? CongratulationLine(DailyBonusScript::kAmounts[index])
                                       : "Today's bonus is yours. Come back tomorrow for " +
                                             formatCash(DailyBonusScript::AmountForDay(day + 1)) +
                                             " more!";
  }
  if (mg_claim) mg_claim->setActive(available);
}

void DailyBonusUIHandler::OnClaimClick() {
  StaticVariables& sv = StaticVariables::of(*this);
  if (claiming_ || !sv.isDailyBonusAvaliable) return;
  claiming_ = true;
  sv.isDailyBonusAvaliable = false;
  sv.enum_MenuState = e_MenuState::None;
  startRoutine(Claim());
}

bp::Routine DailyBonusUIHandler::Claim() {
  co_await bp::WaitForSeconds{kClaimDelay};
  if (bp::Prefs* prefs = engine().service<bp::Prefs>()) {
    const int day = prefs->getInt(DailyBonusScript::_dailyBonusDaysCount);
    const int index = std::min(day, 5) - 1;
    if (index >= 0 && index <= 4)
      MainMenuController::AddCoins(engine(), DailyBonusScript::kAmounts[index]);
    // The day cycle reads this entry on the next calendar day: with it the streak advances,
    // without it the streak restarts at day 1.
    prefs->setInt(DailyBonusScript::_dailyBonusClaimed, 1);
  }
  // Must come before OnCloseClick, which returns early while claiming_ is set and would leave the
  // panel open.
  claiming_ = false;
  OnCloseClick();
}

void DailyBonusUIHandler::OnCloseClick() {
  if (claiming_) return;
  StaticVariables::of(*this).enum_MenuState = stateBefore_;
  if (DailyBonusScript::instance) DailyBonusScript::instance->RefreshBadge();
  gameObject().setActive(false);
}
