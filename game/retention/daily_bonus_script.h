// DailyBonusScript: the day cycle of the daily bonus. Each time it is created it compares today
// (the player's local calendar day) with the day it last ran and advances, keeps or restarts the
// streak; the result is `isDailyBonusAvaliable` for this run and three saved entries:
//   "CheckDailyBonus"      text  the last day it ran, ISO 8601 ("2026-12-24")
//   "CheckDailyBonusDays"  int   the day of the streak, 1 on the first day
//   "IsDailyBonusClaimed"  int   1 once that day's bonus has been claimed
// Rules (gap = today - last day, in calendar days):
//   no stored day, or one that cannot be read   day 1, not claimed, available (logged)
//   gap 1 after a claim                          next day of the streak, available
//   gap 0 (the same day)                         available while not claimed
//   gap below 0 (the clock was set back)         as the same day, and the stored day stays: a
//                                                day already paid is never paid again
//   gap 1 without a claim, or 2 and more         back to day 1, available
// When it starts in a menu whose tutorial is done and a bonus is available, it opens the bonus
// panel over the menu; the menu's bonus button (with its badge while one is available) opens it
// otherwise. Put it on a menu object that is active when the scene loads. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/retention/local_date.h"

namespace bp {
class Prefs;
}

class DailyBonusScript : public bp::Component {
 public:
  static inline bp::LiveInstance<DailyBonusScript> instance;

  /// \name Saved entries
  ///@{
  static inline const std::string _dailyBonusStrin = "CheckDailyBonus";
  static inline const std::string _dailyBonusDaysCount = "CheckDailyBonusDays";
  static inline const std::string _dailyBonusClaimed = "IsDailyBonusClaimed";
  ///@}
  // Whether a bonus may be claimed now is StaticVariables::isDailyBonusAvaliable (this run): set
  // by the day cycle, cleared by a claim.

  /// Cash of each streak day; day 5 and every later day pay the last amount.
  static constexpr int kAmounts[5] = {500, 1000, 2000, 3000, 5000};
  /// The amount of streak day `day` (index min(day, 5) - 1; days below 1 pay day 1's).
  static int AmountForDay(int day);

  /// The bonus panel and the badge on the menu's bonus button; optional.
  bp::GameObject* mg_panel = nullptr;
  bp::GameObject* mg_badge = nullptr;

  DailyBonusScript() { instance.bind(this); }
  static void describe(bp::TypeBuilder<DailyBonusScript>& t);

  /// Runs the day cycle for `today` on `prefs`; returns whether a bonus is available.
  static bool RunDayCycle(bp::Prefs& prefs, const LocalDate& today);
  /// Shows the bonus panel.
  void OpenDailyBonus();
  /// Shows the badge while a bonus is available.
  void RefreshBadge();

 protected:
  void awake() override;
  void start() override;
};
