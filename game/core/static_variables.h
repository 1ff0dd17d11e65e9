// StaticVariables: the game's one holder of shared state, and the names of every saved-progress
// key.
//
// Run-time members live for the whole run and cross scene changes; nothing resets them between
// level attempts (the level controller sets the game state itself when a level starts). Saved
// progress lives in the key-value store (bp::Prefs) and is read and written through the key
// names below, by the components that own the rules. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/type_registry.h"

namespace bp {
class Prefs;
}

enum class e_GameState {
  None = 0,
  Gameplay = 1,
  LevelFail = 2,
  PreLevelFail = 3,
  LevelComplete = 4,
  Pause = 5,
  Tutorial = 6
};
enum class e_MenuState {
  None = 0,
  Menu = 1,
  Settings = 2,
  Store = 3,
  MoreGames = 4,
  LevelSelection = 5,
  CarSelection = 6,
  LevelFail = 7,
  PreLevelFail = 8,
  Pause = 9,
  LevelWin = 10,
  Gameplay = 11
};
enum class e_MissionType { None = 0, TimerBased = 1, Crash = 2 };
enum class e_SCENE_STATE {
  None = 0,
  Menu = 1,
  LevelSelection = 2,
  CarSelection = 3,
  GamePlay = 4,
  DailyBonus = 5
};

BP_ENUM_NAMES(e_GameState, {"None", 0}, {"Gameplay", 1}, {"LevelFail", 2}, {"PreLevelFail", 3},
              {"LevelComplete", 4}, {"Pause", 5}, {"Tutorial", 6});
BP_ENUM_NAMES(e_MenuState, {"None", 0}, {"Menu", 1}, {"Settings", 2}, {"Store", 3},
              {"MoreGames", 4}, {"LevelSelection", 5}, {"CarSelection", 6}, {"LevelFail", 7},
              {"PreLevelFail", 8}, {"Pause", 9}, {"LevelWin", 10}, {"Gameplay", 11});
BP_ENUM_NAMES(e_MissionType, {"None", 0}, {"TimerBased", 1}, {"Crash", 2});
BP_ENUM_NAMES(e_SCENE_STATE, {"None", 0}, {"Menu", 1}, {"LevelSelection", 2}, {"CarSelection", 3},
              {"GamePlay", 4}, {"DailyBonus", 5});

class StaticVariables {
 public:
  StaticVariables() = delete;

  /// \name Run-time state (not saved)
  ///@{
  static inline e_GameState enum_GameState = e_GameState::None;
  static inline e_MenuState enum_MenuState = e_MenuState::None;
  static inline e_SCENE_STATE mCurrentScene = e_SCENE_STATE::None;
  /// Level to play or being played, 1-based.
  static inline int sv_ilevelSelected = 0;
  /// 0-based car driven in the level attempt.
  static inline int sv_iselectedCar = 0;
  /// 0-based car chosen in the garage; 1 until the player confirms one.
  static inline int currentVehicleNum = 1;
  static inline int sv_iInitialLevel = 0;
  static inline int sv_iThemeNumber = 0;
  /// Scene the loading screen opens next.
  static inline std::string sv_sLoadScene;
  /// True while sound is muted.
  static inline bool sv_bsound = false;
  ///@}

  /// Puts the run-time state back to its values at application start (a new run; tests).
  static void ResetRunState();

  /// \name Saved-progress key names
  ///@{
  static inline const std::string sv_iprefLevels = "sv_iprefLevels";
  static inline const std::string sv_iprefMoneyEarned = "sv_iprefMoneyEarned";
  static inline const std::string sv_prefVehiclesBought = "sv_prefVehiclesBought";
  static inline const std::string sv_ipreftutorial = "sv_ipreftutorial";
  static inline const std::string sv_helpShow = "sv_helpShow";
  static inline const std::string sv_videoCount = "sv_videoCount";
  static inline const std::string sv_videoCount2 = "sv_videoCount2";
  static inline const std::string sv_videoCount3 = "sv_videoCount3";
  static inline const std::string sv_videoCount4 = "sv_videoCount4";
  static inline const std::string sv_videoCount5 = "sv_videoCount5";
  static inline const std::string sv_videoCount6 = "sv_videoCount6";
  static inline const std::string sv_videoCount7 = "sv_videoCount7";
  static inline const std::string sv_videoCount8 = "sv_videoCount8";
  static inline const std::string sv_videoCount9 = "sv_videoCount9";
  static inline const std::string sv_LevelSelectionArray = "LevelSelectionStringArray";
  static inline const std::string sv_LevelSelectionWatchVideoArray =
      "LevelSelectionWatchVideoArray";
  static inline const std::string isshareFB = "isshareFB";
  /// Prefix of the best-stars key of each level: "Game_LevelStars_" + level number.
  static inline const std::string _levelStarsData = "Game_LevelStars_";
  ///@}

  /// \name Lengths and first-run values of the encoded strings
  ///@{
  static constexpr int kCarCount = 20;
  static constexpr int kLevelCount = 25;
  static inline const std::string kDefaultCars = "10000000000000000000";
  static inline const std::string kDefaultLevelMarks = "1000000000000000000000000";
  ///@}

  /// \name Properties backed by the store (read and written on every access, never cached)
  ///@{
  /// The "vehicle" car string; "10000000000000000000" when absent.
  static std::string VehiclesUnlocked(const bp::Prefs& prefs);
  static void VehiclesUnlocked(bp::Prefs& prefs, const std::string& value);
  /// The "latestlevelunlocked" integer; 0 when absent.
  static int LatestLevelUnlocked(const bp::Prefs& prefs);
  static void LatestLevelUnlocked(bp::Prefs& prefs, int value);
  ///@}

  /// Key of the best stars of `level` ("Game_LevelStars_7").
  static std::string LevelStarsKey(int level);

  /// Sets character `index` of a car or level string to `value`. A string shorter than the
  /// index (old or damaged data) is first padded with '0'; an index outside 0..length-1 is
  /// refused with a log line and the string is left as it was. Returns false when refused.
  static bool SetCharAt(std::string& text, int index, char value, int length);
};
