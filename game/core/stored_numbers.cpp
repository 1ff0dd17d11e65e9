/*
 * Works out the range a saved integer has to lie in, from its key and the sizes of the level and
 * car catalogs. StoredIntRange tries the computed rules first (stars, level, car) and then
 * searches the fixed table that entries() holds. StoredIntKeys walks the same table, so a new row
 * reaches both functions, while a new computed rule has to be written into each of them by hand.
 */
#include "game/core/stored_numbers.h"

#include <algorithm>
#include <climits>

#include "game/core/car_catalog.h"
#include "game/core/level_catalog.h"
#include "game/core/player_settings.h"
#include "game/core/static_variables.h"

namespace {

using SV = StaticVariables;

struct Entry {
  // Points at the key string instead of copying it, so the string must outlive the table; the keys
  // used here are static members or namespace-level constants.
  const std::string* key;
  bp::PrefIntRange range;
};

const std::string kShowAd = "showAd";
const std::string kOfferCount = "value";
const std::string kEnableFullScreen = "EnableFullScreen";
const std::string kSessionCount = "SessionCount";
const std::string kDailyBonusDays = "CheckDailyBonusDays";
const std::string kDailyBonusClaimed = "IsDailyBonusClaimed";
const std::string kLastNotification = "LastUsedNotificationID";
const std::string kSocialButton = "ScocialBtnType";

const std::vector<Entry>& entries() {
  static const std::vector<Entry> table = {
      {&SV::sv_iprefMoneyEarned, {0, INT_MAX}},
      {&SV::sv_ipreftutorial, {0, 1}},
      {&SV::sv_helpShow, {0, 1}},
      {&SV::sv_videoCount, {0, 100}},
      {&SV::sv_videoCount2, {0, 100}},
      {&SV::sv_videoCount3, {0, 100}},
      {&SV::sv_videoCount4, {0, 100}},
      {&SV::sv_videoCount5, {0, 100}},
      {&SV::sv_videoCount6, {0, 100}},
      {&SV::sv_videoCount7, {0, 100}},
      {&SV::sv_videoCount8, {0, 100}},
      {&SV::sv_videoCount9, {0, 100}},
      {&kShowAd, {0, 1}},
      {&kOfferCount, {0, 2}},
      {&kEnableFullScreen, {0, 1}},
      {&PlayerSettings::kFullScreen, {0, 1}},
      // Counted up once per launch.
      {&kSessionCount, {0, INT_MAX - 1}},
      {&kDailyBonusDays, {0, kMaxDailyBonusDays}},
      {&kDailyBonusClaimed, {0, 1}},
      {&kLastNotification, {0, 1000}},
      {&kSocialButton, {0, 3}},
  };
  return table;
}

}  // namespace

std::optional<bp::PrefIntRange> StoredIntRange(const bp::Engine& engine, std::string_view key) {
  // A damaged stars entry counts as a level never completed (the empty row), not three stars.
  if (SV::IsLevelStarsKey(key)) return bp::PrefIntRange{0, 3, true};
  // The level after the carousel's last is what its completion stores.
  if (key == SV::sv_iprefLevels)
    return bp::PrefIntRange{1, LevelCatalog::of(engine).carouselCount() + 1};
  // The upper bound is one less than the number of cars: ten cars give 0 to 9. With an empty
  // catalog the max keeps it at 0, where the plain subtraction would give the reversed range 0 to
  // -1.
  if (key == SV::kLatestLevelUnlockedKey)
    return bp::PrefIntRange{0, std::max(0, CarCatalog::of(engine).count() - 1)};
  for (const Entry& e : entries())
    if (*e.key == key) return e.range;
  return std::nullopt;
}

std::vector<std::string> StoredIntKeys() {
  std::vector<std::string> keys = {SV::sv_iprefLevels, SV::kLatestLevelUnlockedKey};
  for (const Entry& e : entries())
    keys.push_back(*e.key);
  keys.push_back(SV::LevelStarsKey(1));
  keys.push_back(SV::LevelStarsKey(1, 2));
  return keys;
}
