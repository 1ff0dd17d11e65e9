/*
 * Describes a level's fields to the type registry and decides whether the level can be played. The
 * decision is a fixed chain of checks that stops at the first failure, so a level with several
 * mistakes reports one of them per load. Later checks rely on earlier ones, so their order
 * matters.
 */
#include "game/gameplay/level_data.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "game/gameplay/name_number.h"
#include "game/gameplay/path_indicator_trigger.h"
#include "game/gameplay/play_area.h"

void LevelData::describe(bp::TypeBuilder<LevelData>& t) {
  t.field("enum_missionType", &LevelData::enum_missionType,
          "TimerBased: a countdown per parking; Crash: lost by crashing")
      .field("mt_startPosition", &LevelData::mt_startPosition, "where the car starts, and facing")
      .field("charpos", &LevelData::charpos, "where the character figure stands")
      .field("mf_timer", &LevelData::mf_timer, bp::unit::s,
             "countdown of each parking, in bay order")
      .field("mi_numberOfParkings", &LevelData::mi_numberOfParkings,
             "parkings that complete the level")
      .field("mg_parkingPathArray", &LevelData::mg_parkingPathArray,
             "the bays in the order they are used");
}

std::string LevelData::problem() const {
  const int parkings = mi_numberOfParkings;
  // Must come before the casts to size_t below: a count of -1 would become a huge number there,
  // and the message would blame the bay list instead.
  if (parkings < 1)
    return fmt::format(
        "field \"mi_numberOfParkings\": {} parkings (a level needs at least 1 parking bay)",
        parkings);
  const char* parkingsWord = parkings == 1 ? "parking" : "parkings";
  const size_t bays = mg_parkingPathArray.size();
  // Only a shortage is refused: 5 bays for 3 parkings pass, 2 bays for 3 do not.
  if (bays < static_cast<size_t>(parkings))
    return fmt::format("field \"mg_parkingPathArray\": {} {} for {} {} (list one bay per parking)",
                       bays, bays == 1 ? "bay" : "bays", parkings, parkingsWord);
  // Other mission types skip this check, so their countdown list may stay empty.
  if (enum_missionType == e_MissionType::TimerBased &&
      mf_timer.size() < static_cast<size_t>(parkings))
    return fmt::format(
        "field \"mf_timer\": {} {} for {} {} (a timer level needs one countdown per parking)",
        mf_timer.size(), mf_timer.size() == 1 ? "entry" : "entries", parkings, parkingsWord);
  for (const PathIndicatorTrigger* p :
       gameObject().getComponentsInChildren<PathIndicatorTrigger>(true)) {
    // PathIndicator::ActivateNextPath reads these names as indexes while the level runs; with a
    // name that is no number it would light nothing and the route would stop there.
    if (!numberInName(p->gameObject().name()))
      return fmt::format(
          "path indicator \"{}\": its name \"{}\" is not a number (name each indicator after "
          "the index of the one that lights up after it)",
          p->gameObject().path(), p->gameObject().name());
  }
  const std::vector<PlayArea*> areas = gameObject().getComponentsInChildren<PlayArea>(true);
  if (areas.size() > 1)
    return fmt::format("has {} play areas (\"{}\" and \"{}\"; a level has one PlayArea)",
                       areas.size(), areas[0]->gameObject().path(), areas[1]->gameObject().path());
  if (!areas.empty()) return areas.front()->problem();
  return {};
}
