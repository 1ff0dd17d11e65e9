// ParkingAidToggles: the three on/off toggles of the parking aids (reverse guide lines, parking
// sensors, green bay lines), wherever they are offered: the menu's settings page and the level's
// pause panel carry the same row. A change is saved in the store the moment it is made; the
// level reads the settings every frame, so a change in the pause panel holds as play resumes.
//
// When the row becomes enabled its toggles are set from the store at the end of that frame
// (once they are all up) without firing their events. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/core/player_settings.h"

namespace bp {
class Toggle;
}

class ParkingAidToggles : public bp::Component {
 public:
  bp::Toggle* mToggle_guideLines = nullptr;
  bp::Toggle* mToggle_sensors = nullptr;
  bp::Toggle* mToggle_greenLines = nullptr;

  static void describe(bp::TypeBuilder<ParkingAidToggles>& t);

  /// \name Toggle events (each saves its aid at once)
  ///@{
  void OnGuideLines(bool on);
  void OnSensors(bool on);
  void OnGreenLines(bool on);
  ///@}

 protected:
  void onEnable() override;
  void lateUpdate() override;

 private:
  void save(ParkingAid aid, bool on);
  bool loading_ = false;
};
