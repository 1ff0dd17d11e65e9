// LevelData: the whole description of one level — mission type, the car's start, the parking
// bays in the order they are used and one countdown per bay. It sits on a level object of a
// gameplay scene; the level set-up (LevelManager) activates the chosen level and hands it to the
// level controller (GameManager). Editor-set; never written at run time.
//
// A level that cannot be played is refused when its scene loads (see problem()): LevelManager
// checks every level of its list while the scene is built, so a broken level never starts.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"
#include "game/core/static_variables.h"

class LevelData : public bp::Component {
 public:
  /// TimerBased: each parking has a countdown. Crash: no countdown, lost by crashing. None: not
  /// set (logged by the controller; the level then never counts down and earns no stars).
  e_MissionType enum_missionType = e_MissionType::None;
  /// Where the car is placed and how it is turned at the start.
  bp::Transform* mt_startPosition = nullptr;
  /// Where the level's character figure stands (position only).
  bp::Transform* charpos = nullptr;
  /// Countdown of each parking in bay order; timer levels need one per parking.
  std::vector<float> mf_timer;
  /// Parkings that complete the level (1 or more).
  int mi_numberOfParkings = 1;
  /// The bays in the order they are used (at least mi_numberOfParkings). Bay 0 is active in the
  /// scene, the others inactive; the controller activates them in turn.
  std::vector<bp::GameObject*> mg_parkingPathArray;

  static void describe(bp::TypeBuilder<LevelData>& t);

  /// Why this level cannot be played, naming the field and saying what would be right; empty
  /// when it can. Looks at the counts, the timer list, the names of the path indicators and the
  /// play area (at most one, with a usable size) below the level object (inactive ones
  /// included). Valid while the scene is being built:
  /// reads no reference that may still be unresolved. O(objects of the level).
  std::string problem() const;
};
