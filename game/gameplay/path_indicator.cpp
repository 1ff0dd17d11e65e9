/*
 * Runs a level's route as a chain: the start step lights the first indicator, and each one driven
 * through calls back with its own name to light the next. Progress is not counted; it is read from
 * which indicator objects are still active.
 */
#include "game/gameplay/path_indicator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/gameplay/name_number.h"
#include "game/gameplay/path_indicator_trigger.h"

void PathIndicator::describe(bp::TypeBuilder<PathIndicator>& t) {
  t.field("script_pathArray", &PathIndicator::script_pathArray,
          "the route's indicators, in order; all must be driven through before a parking counts")
      .op("CheckIfAllPathSCrossed", &PathIndicator::CheckIfAllPathSCrossed)
      .op("ActivateNextPath", &PathIndicator::ActivateNextPath);
}

void PathIndicator::start() {
  if (!script_pathArray.empty() && script_pathArray[0]) script_pathArray[0]->ActivatePathTrigger();
}

bool PathIndicator::CheckIfAllPathSCrossed() {
  if (script_pathArray.empty()) return isPathComplete;
  for (PathIndicatorTrigger* p : script_pathArray) {
    // Null entries are skipped, and an indicator below an inactive parent counts as passed.
    if (p && p->gameObject().activeInHierarchy()) {
      isPathComplete = false;
      return false;
    }
  }
  isPathComplete = true;
  return true;
}

void PathIndicator::ActivateNextPath(std::string name) {
  const std::optional<int> k = numberInName(name);
  if (!k) {
    bp::log::error("PathIndicator \"{}\": indicator name \"{}\" is not a number",
                   gameObject().path(), name);
    return;
  }
  // The chain ends here without an error: in a route of 5, the last indicator can be named "5",
  // which is past index 4.
  if (*k >= 0 && *k < static_cast<int>(script_pathArray.size()) && script_pathArray[*k])
    script_pathArray[*k]->ActivatePathTrigger();
}
