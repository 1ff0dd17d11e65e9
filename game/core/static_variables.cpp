/*
 * Finds or creates the shared state of a run, and builds the names and strings of saved progress.
 * Each key builder has a matching Is...Key test that relies on the same prefixes, so the two must
 * change together.
 */
#include "game/core/static_variables.h"

#include <memory>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"

StaticVariables& StaticVariables::of(bp::Engine& engine) {
  if (StaticVariables* state = engine.service<StaticVariables>()) return *state;
  return engine.own(std::make_unique<StaticVariables>());
}

StaticVariables& StaticVariables::of(const bp::Component& component) {
  return of(component.engine());
}

std::string StaticVariables::VehiclesUnlocked(const bp::Prefs& prefs) {
  return prefs.getString(kVehiclesUnlockedKey, kDefaultCars);
}

void StaticVariables::VehiclesUnlocked(bp::Prefs& prefs, const std::string& value) {
  prefs.setString(kVehiclesUnlockedKey, value);
}

// Car 0 is not checked. A string too short for a car counts it as locked: "11" with three cars
// gives false, while a carCount of 1 or less gives true.
bool StaticVariables::AllCarsUnlocked(const bp::Prefs& prefs, int carCount) {
  const std::string cars = VehiclesUnlocked(prefs);
  for (int i = 1; i < carCount; ++i)
    if (i >= static_cast<int>(cars.size()) || cars[static_cast<size_t>(i)] != '1') return false;
  return true;
}

int StaticVariables::LatestLevelUnlocked(const bp::Prefs& prefs) {
  return prefs.getInt(kLatestLevelUnlockedKey, 0);
}

void StaticVariables::LatestLevelUnlocked(bp::Prefs& prefs, int value) {
  prefs.setInt(kLatestLevelUnlockedKey, value);
}

std::string StaticVariables::LevelStarsKey(int level) {
  return _levelStarsData + std::to_string(level);
}

namespace {
const std::string kThemeStarsPrefix = "Game_Theme_";
const std::string kThemeStarsPart = "_LevelStars_";
}  // namespace

// Theme 1 uses the key without a theme number; level 3 of theme 2 gives
// "Game_Theme_2_LevelStars_3".
std::string StaticVariables::LevelStarsKey(int level, int theme) {
  if (theme == 1) return LevelStarsKey(level);
  return kThemeStarsPrefix + std::to_string(theme) + kThemeStarsPart + std::to_string(level);
}

bool StaticVariables::IsLevelStarsKey(std::string_view key) {
  if (key.starts_with(_levelStarsData)) return true;
  // The prefix alone is not enough, because fit keys of other themes such as
  // "Game_Theme_2_LevelFit_3" share it.
  return key.starts_with(kThemeStarsPrefix) &&
         key.find(kThemeStarsPart, kThemeStarsPrefix.size()) != std::string_view::npos;
}

namespace {
const std::string kLevelFitPart = "LevelFit_";
}  // namespace

std::string StaticVariables::LevelFitKey(int level, int theme) {
  if (theme == 1) return kLevelFitPart + std::to_string(level);
  return kThemeStarsPrefix + std::to_string(theme) + "_" + kLevelFitPart + std::to_string(level);
}

// Tests the shape only: the theme and level numbers are not checked.
bool StaticVariables::IsLevelFitKey(std::string_view key) {
  if (key.starts_with(kLevelFitPart)) return true;
  return key.starts_with(kThemeStarsPrefix) &&
         key.find("_" + kLevelFitPart) != std::string_view::npos;
}

bool StaticVariables::SetCharAt(std::string& text, int index, char value, int length) {
  // The bound is the caller's length, not the text's current size, so a short string can still
  // grow.
  if (index < 0 || index >= length) {
    bp::log::warn("---------- refused to set character {} of \"{}\": only 0 to {} exist", index,
                  text, length - 1);
    return false;
  }
  // Pads just up to the index: setting character 4 of "10" to '1' first makes "10000", then
  // "10001".
  if (static_cast<int>(text.size()) <= index) text.resize(static_cast<size_t>(index) + 1, '0');
  text[static_cast<size_t>(index)] = value;
  return true;
}
