/*
 * Turns the toggle that is on into a gear number. The delayed start, taps and SelectGear all end
 * in GetActiveToggle, so the park check and the gear callback follow one path.
 */
#include "game/gameplay/gear_toggles_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/gameplay/name_number.h"
#include "game/gameplay/player_manager.h"

void GearTogglesUI::describe(bp::TypeBuilder<GearTogglesUI>& t) {
  t.field("GearToggles", &GearTogglesUI::GearToggles,
          "group of the gear toggles, named \"0\" drive, \"1\" park, \"2\" reverse")
      .op("GetActiveToggle", &GearTogglesUI::OnToggleChanged);
}

void GearTogglesUI::start() {
  startRoutine(firstApply());
}

bp::Routine GearTogglesUI::firstApply() {
  co_await bp::WaitForSeconds{kFirstApplyDelay};
  GetActiveToggle(GearToggles);
}

void GearTogglesUI::OnToggleChanged(bool isOn) {
  if (isOn) GetActiveToggle(GearToggles);
}

void GearTogglesUI::GetActiveToggle(bp::ToggleGroup* group) {
  bp::Toggle* on = group ? group->firstOn() : nullptr;
  if (!on) return;
  // Stored before the calls below because the gear callback reads it back; a name without a number
  // counts as 0, drive.
  Gearval = numberInName(on->gameObject().name()).value_or(0);
  if (Gearval == 1 && PlayerManager::staticscript) PlayerManager::staticscript->ParkCheck();
  if (gearCall) gearCall();
}

bool GearTogglesUI::SelectGear(int gear) {
  if (!GearToggles) return false;
  for (bp::Toggle* t : GearToggles->activeToggles()) {
    if (numberInName(t->gameObject().name()) != gear) continue;
    // A toggle already on has no change to report, so its gear is applied directly; otherwise the
    // change event leads to OnToggleChanged.
    if (t->isOn)
      GetActiveToggle(GearToggles);
    else
      t->setIsOn(true);
    return true;
  }
  return false;
}
