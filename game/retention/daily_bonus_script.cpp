/*
 * Decides once per creation whether a daily bonus is due and keeps the streak in the saved
 * entries. awake runs the day cycle and stores the answer in StaticVariables; start then reads it
 * for the badge and for opening the panel. The cycle itself is static and takes its store and date
 * as arguments, so it depends on no component state.
 */
#include "game/retention/daily_bonus_script.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/static_variables.h"
#include "game/retention/daily_bonus_ui_handler.h"

void DailyBonusScript::describe(bp::TypeBuilder<DailyBonusScript>& t) {
  t.field("mg_panel", &DailyBonusScript::mg_panel,
          "daily-bonus panel, opened at start in the menu when a bonus is available; optional")
      .field("mg_badge", &DailyBonusScript::mg_badge,
             "badge on the menu's bonus button, shown while a bonus is available; optional")
      .op("OpenDailyBonus", &DailyBonusScript::OpenDailyBonus);
}

// Limited at both ends: day 3 gives index 2 and 2000, day 9 gives index 4 and 5000, day 0 gives
// index 0 and 500.
int DailyBonusScript::AmountForDay(int day) {
  const int index = std::clamp(std::min(day, 5) - 1, 0, 4);
  return kAmounts[index];
}

bool DailyBonusScript::RunDayCycle(bp::Prefs& prefs, const LocalDate& today) {
  bool isDailyBonusAvaliable = false;
  const std::string stored = prefs.getString(_dailyBonusStrin);
  std::optional<LocalDate> last;
  // The key is tested separately so that a first run, with nothing stored, starts at day 1 without
  // a warning.
  if (prefs.hasKey(_dailyBonusStrin)) {
    last = LocalDate::fromIso(stored);
    if (!last)
      bp::log::warn(
          "daily bonus: the stored day \"{}\" is not a date (YYYY-MM-DD); the streak "
          "starts again at day 1",
          stored);
  }
  int day = prefs.getInt(_dailyBonusDaysCount);
  int claimed = prefs.getInt(_dailyBonusClaimed);
  bool keepStoredDay = false;
  if (!last) {
    isDailyBonusAvaliable = true;
    day = 1;
    claimed = 0;
  } else {
    const long gap = LocalDate::daysBetween(*last, today);
    // The streak grows only here: day 3, claimed yesterday, becomes day 4 with the claim reopened.
    if (gap == 1 && claimed == 1) {
      isDailyBonusAvaliable = true;
      claimed = 0;
      day = std::max(day, 0) + 1;
    } else if (gap <= 0) {
      isDailyBonusAvaliable = claimed == 0;
      // Storing the earlier date would let the clock earn a second payment: with the 24th claimed,
      // saving the 23rd would make the 24th a gap of 1 again.
      keepStoredDay = gap < 0;
      if (gap < 0)
        bp::log::info("daily bonus: today ({}) is before the last day played ({})", today.iso(),
                      last->iso());
    } else {
      isDailyBonusAvaliable = true;
      claimed = 0;
      day = 1;
    }
    day = std::max(day, 1);
  }
  if (!keepStoredDay) prefs.setString(_dailyBonusStrin, today.iso());
  prefs.setInt(_dailyBonusDaysCount, day);
  prefs.setInt(_dailyBonusClaimed, claimed);
  return isDailyBonusAvaliable;
}

void DailyBonusScript::awake() {
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Without a store the result is false, as a claim could not be remembered.
  StaticVariables::of(*this).isDailyBonusAvaliable =
      prefs && RunDayCycle(*prefs, LocalCalendar::todayOf(engine()));
}

void DailyBonusScript::start() {
  RefreshBadge();
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  const bool tutorialDone = prefs && prefs->getInt(StaticVariables::sv_ipreftutorial) == 1;
  // The saved tutorial entry must be 1, so a new player isn't met by the panel.
  if (StaticVariables::of(*this).isDailyBonusAvaliable && tutorialDone) OpenDailyBonus();
}

void DailyBonusScript::OpenDailyBonus() {
  if (!mg_panel) return;
  mg_panel->setActive(true);
  if (auto* panel = mg_panel->getComponent<DailyBonusUIHandler>()) panel->setDataBasedOnSelected();
}

void DailyBonusScript::RefreshBadge() {
  if (mg_badge) mg_badge->setActive(StaticVariables::of(*this).isDailyBonusAvaliable);
}
