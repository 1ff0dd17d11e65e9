// GameManager: the level controller — one level attempt in a gameplay scene.
//
// It places the chosen car at the level's start, runs the countdown of timer levels, counts the
// parkings still to do and activates the next bay, decides completion (stars, next level
// unlocked) and failure, plays the opening fades and the "Go" banner, resets the car to reset
// and save points, runs the pre-fail offer and reports the InGame, LC and LF pages to the advert
// scheduler. It is the only writer of StaticVariables::enum_GameState apart from the tutorial.
// The parking detection, the route, the resets, the crash hazards and the tutorial reach it
// through GameManager::staticscript; the HUD (UIHandler) shows its results.
//
// Lifecycle: awake (creation) copies the garage's car into sv_iselectedCar, so the level set-up,
// whatever order the start steps run in, places the car the shared state names; LevelManager
// then calls SetLevelData at its start step. The attempt begins with DelayInGameStart, which the
// tutorial calls. One per gameplay scene. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "game/core/static_variables.h"
#include "game/gameplay/level_hud.h"
#include "game/gameplay/park_fit.h"

namespace bp {
class CarController;
class ConfigurableJoint;
class Image;
class RigidBody;
class Text;
}  // namespace bp
class CarRoster;
class LevelData;
class PlayArea;

/// What the HUD says when a car that left the play area is put back on the course.
inline constexpr const char* kPutBackMessage =
    "Off the course! Your car is back at the last reset point.";
inline constexpr const char* kPutBackToStartMessage =
    "Off the course! Your car is back at the start.";

/// Text of the countdown, "{minutes}:{seconds:00}", for `seconds` >= 0 left. The seconds are
/// truncated to whole seconds (125.9 shows "2:05"), so the display never reads ":60".
std::string countdownText(float seconds);

/// Stars earned by a timer level with `remaining` of `initial` seconds left: the remaining
/// percentage truncated to an integer p gives 1 star for p <= 10, 2 for p <= 60, else 3.
Stars timerStars(float remaining, float initial);

class GameManager : public bp::Component {
 public:
  /// The live controller, or empty.
  static inline bp::LiveInstance<GameManager> staticscript;
  // Resets used since the last video reset live for the whole run, across attempts: they are
  // the run's StaticVariables::resetCounter.

  /// Countdown display; its parent object is the timer panel.
  bp::Text* mtext_timer = nullptr;
  /// One player car per car index; all inactive but the one placed at the start.
  std::vector<bp::GameObject*> mg_playerCarArray;
  /// The trailer of each car index, or empty. The trailer is placed and activated with its
  /// car, keeping the pose it has relative to the car in the scene, and is brought back with
  /// the car by the resets (straight behind it again).
  std::vector<bp::GameObject*> mg_playerCarArrayTrailer;
  /// The scene's car roster (prefabs/player_cars.json); when set, it fills both lists above
  /// at awake, so a gameplay scene names its cars in one place.
  CarRoster* script_carRoster = nullptr;
  /// The level being played; set by SetLevelData.
  LevelData* script_levelData = nullptr;
  /// Countdown length of the current parking (seconds).
  float mf_timeSetInitial = 0.0f;
  /// Time left in the current parking (seconds).
  float mf_remainingTime = 0.0f;
  /// Parkings still to do in this attempt.
  int mi_numberOfParkings = 0;
  /// The level's bays in order (a copy of its list).
  std::vector<bp::GameObject*> mg_parkingSpots;
  /// The countdown runs only while true; pause and a crash clear it, resume and a reset set it.
  bool isTimeStart = true;
  /// The car being driven, its trailer joint and trailer body (set by SetLevelData).
  bp::CarController* currentCarController = nullptr;
  bp::ConfigurableJoint* currentTrailerJoint = nullptr;
  bp::RigidBody* currentTrailerBody = nullptr;
  /// Full-screen fade of the scene's opening.
  bp::Image* fadeImage = nullptr;
  /// Help overlay picture and the pointing hand shown after it.
  bp::Image* helpImage = nullptr;
  bp::GameObject* handHelp = nullptr;
  /// Fade of the video continue.
  bp::Image* fadeImageRetry = nullptr;
  /// Checkpoint banner shown by save points on levels 1 and 2.
  bp::GameObject* checkPointText = nullptr;
  /// "Go" banner, shown from 3 to 5 seconds after the start step.
  bp::GameObject* Gotext = nullptr;
  /// The level's character figure, placed at the level's charpos.
  bp::GameObject* GirlChar = nullptr;
  /// Completion effects, shown one after another by Effectss.
  std::vector<bp::GameObject*> Effs;
  /// Level number on the level-complete panel.
  bp::Text* LevelNo = nullptr;
  /// Where the reset button puts the car back; written by reset points.
  bp::Transform* Savepoint = nullptr;
  /// The free reset button and the reset-by-video button.
  bp::GameObject* resetButton = nullptr;
  bp::GameObject* videoResetbutton = nullptr;
  /// The pre-fail panel and page.
  bp::GameObject* mg_preLevelFailUI = nullptr;
  bp::GameObject* PreLfPage = nullptr;
  /// Ticks of the pre-fail automatic close.
  int cnt = 0;
  /// Seconds spent in Gameplay (every level; crash levels' clock). Not used for stars.
  float mf_playTime = 0.0f;

  GameManager();
  ~GameManager() override;
  static void describe(bp::TypeBuilder<GameManager>& t);

  // ---- Level set-up and the attempt -------------------------------------------------------
  // SetLevelData is called once, by LevelManager at its start step; a car index outside
  // mg_playerCarArray is logged and sends the game back to the menu.
  /// The scene's cars by car index: the roster's when there is one, else mg_playerCarArray.
  /// Usable before awake (the level start reads it from a scene that is only built).
  std::vector<bp::GameObject*> playerCars() const;
  /// Takes the level from `level` (an object with LevelData) and places the selected car.
  void SetLevelData(bp::GameObject& level);
  /// After `delay` seconds: the state becomes Gameplay and the in-game music starts.
  void DelayInGameStart(float delay);
  /// The same wait as a routine, for a caller that runs it on itself (the tutorial).
  bp::Routine DelayInGameStartRoutine(float delay);

  // ---- Outcome ------------------------------------------------------------------------------
  // LevelComplete counts only while the state is Gameplay (two completion routes may fire).
  // LevelFail after a completion changes nothing: the level's stars, cash and unlock stand.
  /// Records stars, the best fit score (when a parking was accepted) and the next level, shows
  /// the result and reports LC. A level of a theme
  /// other than the carousel's (LevelManager::mi_themeNumber) keeps its own stars and unlocks
  /// no carousel level.
  void LevelComplete();
  /// Raises the stored best stars of the selected level of the scene's theme to `star` (never
  /// lowers them).
  void StarCheck(int star);
  /// Fails the attempt: stops the music, shows the fail panel, reports LF.
  void LevelFail();
  /// An accepted parking's fit (the parking check calls it once per parking, before it counts).
  void RecordFit(const ParkFit& fit);
  /// The fit of this attempt so far: the mean offset, angle and score of its accepted
  /// parkings; empty before the first.
  std::optional<ParkFit> attemptFit() const;
  /// Shows the completion effects one after another, the first `wait` + 0.5 s from now.
  void Effectss(float wait);

  // ---- Parking sequence -----------------------------------------------------------------------
  /// After an accepted parking: true when no parking is left (the caller then completes),
  /// else moves on to the next bay (StartNextPath) and returns false.
  bool CheckIfParkingComplete();
  /// Deactivates the bay just used, restarts the countdown from the next bay's own timer,
  /// activates the next bay and returns to Gameplay.
  void StartNextPath();

  // ---- Resets and the continue restore ---------------------------------------------------------
  /// Back to the last reset point (nothing before the first one), held kinematic for 0.2 s,
  /// a trailer back behind it and locked for 0.2 s, in drive with the handbrake off (the gear
  /// selector shows D); every third reset hands the next one to the video button.
  void ResetCarPOsition();
  /// The car left `area` (the level's PlayArea): back at the last reset point, or at the
  /// level's start before the first, held as a reset holds it, in drive with the handbrake off,
  /// the camera behind it, and the HUD shows kPutBackMessage (kPutBackToStartMessage). Leaving
  /// the course is not a reset: the countdown runs on and the resets used and the reset buttons
  /// stay as they were. A point outside `area` is logged and the car left where it is.
  void PutCarBack(const PlayArea& area);
  /// Ends the 0.2 s kinematic hold of a reset.
  void KinematicsTrue();
  /// Asks for a rewarded video; a watched one resets the car.
  void ResetCarOnVideo();
  /// After a watched pre-fail video: the car back at the last save point, or the level
  /// restarted when none was passed.
  void WatchVideoToResumePreFail();
  /// Ends the 0.2 s lock of the trailer joint.
  void ResettingTrailers();
  /// Ends the 1 s hold of the continue restore (repair off, handbrake off, gravity on).
  void UndoingResets();

  // ---- Pre-fail ---------------------------------------------------------------------------------
  /// The crash hazard's offer (while Gameplay only): shows the panel with the fail sound.
  void PreLevelFail();
  void PreLevelFailUI();
  void PreLevelFailUIOFF();
  /// Closes the pre-fail panel by itself after five ticks of one second (not used by the flow).
  void ClosePrefailPopUpAutomatic();
  void StopCountRoutine();
  /// The fade of the video continue: on, then off after 1.2 s over 1 s, then disabled.
  void FadeRetryImageOn();
  void FadeRetryImageOff();
  void DeactivateRetryFadeImage();

  /// The car being driven (mg_playerCarArray[sv_iselectedCar]), or nullptr.
  bp::GameObject* currentCar() const;

 protected:
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;

 private:
  /// Drive on the selector and the car, handbrake released (after a reset).
  void putInDrive();
  /// Moves the car (and its trailer, behind it) to `point`, held kinematic for 0.2 s with the
  /// trailer locked, in drive.
  void placeCarAt(const bp::Transform& point);
  /// The run's shared state.
  StaticVariables& sv() const { return StaticVariables::of(*this); }
  bp::Routine openingFade();
  bp::Routine cameraHandOver();
  bp::Routine helpSequence();
  bp::Routine goBanner();
  bp::Routine effects(float wait);
  bp::Routine fadeRetry();
  bp::Routine prefailTicks();
  /// The follow camera keeps `bay` (the bay to reach now) in the frame while the car is near.
  void frameBay(bp::GameObject* bay);
  void placeTrailer(bp::GameObject& car, const bp::Transform& start);
  void bringTrailer(bp::GameObject& trailer, const bp::Vec3& carPosition,
                    const bp::Quat& carRotation);
  /// Puts the trailer behind the car placed at `point`, as it stood at the level's start.
  void bringTrailerTo(const bp::Transform& point);
  /// Locks the trailer joint's angular X and Y with the trailer stopped and weightless (and
  /// kinematic when `holdStill`, as its car is), and limits them again 0.2 s later
  /// (ResettingTrailers). Nothing without a trailer.
  void lockTrailer(bool holdStill);
  void report(int page);

  bp::Vec3 trailerOffset_{0.0f};
  bp::Quat trailerTurn_{1.0f, 0.0f, 0.0f, 0.0f};
  bool hasTrailerOffset_ = false;
  bool created_ = false;
  /// A put-back point outside the play area was logged (once per attempt).
  bool putBackRefused_ = false;
  bool showHelp_ = false;
  std::vector<bp::RoutineId> prefailTicks_;
  std::vector<ParkFit> fits_;
};
