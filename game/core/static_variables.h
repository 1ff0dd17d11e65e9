// StaticVariables: the game's one holder of shared state, and the names of every saved-progress
// key.
//
// The run-time state is one object per run of the game: the runtime creates it with the engine
// and gives it to the engine as a service, so every component reaches the same one through
// StaticVariables::of(engine()), and a new run (a test, a second runtime in one process) starts
// from the initial values below without anyone resetting them. Scene changes do not reset it and
// nothing re-initialises it between level attempts (the level controller sets the game state
// itself when a level starts). Do not copy it: take a reference.
//
//   StaticVariables& sv = StaticVariables::of(engine());
//   if (sv.enum_GameState != e_GameState::Gameplay) return;
//
// Saved progress lives in the key-value store (bp::Prefs) and is read and written through the
// key names below (static, the same for every run), by the components that own the rules.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/type_registry.h"

namespace bp {
class Component;
class Engine;
class Prefs;
}  // namespace bp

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
  StaticVariables() = default;
  StaticVariables(const StaticVariables&) = delete;
  StaticVariables& operator=(const StaticVariables&) = delete;

  /// The shared state of the run that `engine` belongs to. An engine built without the runtime
  /// (a bare engine in a test) gets one of its own on first use.
  static StaticVariables& of(bp::Engine& engine);
  /// The shared state of the run of `component`'s scene.
  static StaticVariables& of(const bp::Component& component);

  /// \name Run-time state (not saved; initial values are those of a new run)
  ///@{
  e_GameState enum_GameState = e_GameState::None;
  e_MenuState enum_MenuState = e_MenuState::None;
  e_SCENE_STATE mCurrentScene = e_SCENE_STATE::None;
  /// Level to play or being played, 1-based.
  int sv_ilevelSelected = 0;
  /// 0-based car driven in the level attempt.
  int sv_iselectedCar = 0;
  /// 0-based car chosen in the garage; 1 until the player confirms one.
  int currentVehicleNum = 1;
  int sv_iInitialLevel = 0;
  int sv_iThemeNumber = 0;
  /// Scene the loading screen opens next.
  std::string sv_sLoadScene;
  /// True while sound is muted.
  bool sv_bsound = false;
  ///@}

  /// \name Class-level state of other components that lives for the whole run
  ///@{
  /// GameManager: resets used since the last video reset (carries over into later attempts).
  int resetCounter = 0;
  /// LevelVideoPanel: the count left after the last credited level video; -1 until one is.
  int VideoNumber = -1;
  /// MainMenuController: the menu may still show its offer page in this run (the garage clears it).
  bool canDisplayAd = true;
  /// DailyBonusScript: a daily bonus may be claimed now (set by the day cycle, cleared by a claim).
  bool isDailyBonusAvaliable = false;
  /// CarSelectionHandler: the car on show in the car selection garage, from 0.
  int carIndex = 0;
  ///@}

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
  static inline const std::string kDefaultCars = "10000000000000000000";
  static inline const std::string kDefaultLevelMarks = "1000000000000000000000000";
  ///@}

  /// \name Properties backed by the store (read and written on every access, never cached)
  ///@{
  /// Keys of the two properties, for writers that batch them with other values.
  static inline const std::string kVehiclesUnlockedKey = "vehicle";
  static inline const std::string kLatestLevelUnlockedKey = "latestlevelunlocked";
  /// The "vehicle" car string; "10000000000000000000" when absent.
  static std::string VehiclesUnlocked(const bp::Prefs& prefs);
  static void VehiclesUnlocked(bp::Prefs& prefs, const std::string& value);
  /// The "latestlevelunlocked" integer; 0 when absent.
  static int LatestLevelUnlocked(const bp::Prefs& prefs);
  /// True when the "vehicle" string marks every car 1 … carCount - 1 (nothing left to offer).
  static bool AllCarsUnlocked(const bp::Prefs& prefs, int carCount);
  static void LatestLevelUnlocked(bp::Prefs& prefs, int value);
  ///@}

  /// Key of the best stars of `level` ("Game_LevelStars_7"): the levels of the carousel, which
  /// "Game_Theme_1" plays.
  static std::string LevelStarsKey(int level);
  /// Key of the best stars of `level` of theme `theme`: LevelStarsKey(level) for theme 1; the
  /// levels of another gameplay scene keep their own ("Game_Theme_2_LevelStars_1"), so that
  /// the harbour's level 1 never gives the carousel's level 1 a medal.
  static std::string LevelStarsKey(int level, int theme);
  /// True for the best-stars key of any level of any theme (a reset of progress clears them).
  /// Key of the best fit score (0 to 100) of `level` of theme `theme`: "LevelFit_<level>" for
  /// theme 1, "Game_Theme_<theme>_LevelFit_<level>" for the others. Absent until a parking of
  /// the level has been completed.
  static std::string LevelFitKey(int level, int theme);
  /// True for a key made by LevelFitKey.
  static bool IsLevelFitKey(std::string_view key);
  static bool IsLevelStarsKey(std::string_view key);

  /// Sets character `index` of a car or level string to `value`. A string shorter than the
  /// index (old or damaged data) is first padded with '0'; an index outside 0..length-1 is
  /// refused with a log line and the string is left as it was. Returns false when refused.
  static bool SetCharAt(std::string& text, int index, char value, int length);
};
