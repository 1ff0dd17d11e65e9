/*
 * Carries three settings between the store and their toggles. Enabling the row raises loading_;
 * the next lateUpdate() lowers it and shows the stored values, and after that each toggle event is
 * written through save().
 */
#include "game/core/parking_aid_toggles.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/toggle.h"

void ParkingAidToggles::describe(bp::TypeBuilder<ParkingAidToggles>& t) {
  t.field("mToggle_guideLines", &ParkingAidToggles::mToggle_guideLines,
          "reverse guide lines on or off")
      .field("mToggle_sensors", &ParkingAidToggles::mToggle_sensors,
             "parking sensors (bars and beeps) on or off")
      .field("mToggle_greenLines", &ParkingAidToggles::mToggle_greenLines,
             "bay lines green while the car would be accepted, on or off")
      .op("OnGuideLines", &ParkingAidToggles::OnGuideLines)
      .op("OnSensors", &ParkingAidToggles::OnSensors)
      .op("OnGreenLines", &ParkingAidToggles::OnGreenLines);
}

void ParkingAidToggles::onEnable() {
  loading_ = true;
}

void ParkingAidToggles::lateUpdate() {
  if (!loading_) return;
  // Lowered before the toggles are set, so save() would no longer hold back an event from
  // setIsOn(); the false argument there keeps it from firing one.
  loading_ = false;
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) return;
  auto show = [&](bp::Toggle* toggle, ParkingAid aid) {
    if (toggle) toggle->setIsOn(PlayerSettings::AidOn(*prefs, aid), false);
  };
  show(mToggle_guideLines, ParkingAid::GuideLines);
  show(mToggle_sensors, ParkingAid::Sensors);
  show(mToggle_greenLines, ParkingAid::GreenLines);
}

void ParkingAidToggles::save(ParkingAid aid, bool on) {
  // Events that arrive between onEnable() and lateUpdate() come from toggles not yet set from the
  // store, and saving them would overwrite the player's choice.
  if (loading_) return;
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) return;
  if (!prefs->setInt(PlayerSettings::AidKey(aid), on ? 1 : 0))
    bp::log::warn("settings: {} not saved", PlayerSettings::AidKey(aid));
}

void ParkingAidToggles::OnGuideLines(bool on) {
  save(ParkingAid::GuideLines, on);
}
void ParkingAidToggles::OnSensors(bool on) {
  save(ParkingAid::Sensors, on);
}
void ParkingAidToggles::OnGreenLines(bool on) {
  save(ParkingAid::GreenLines, on);
}
