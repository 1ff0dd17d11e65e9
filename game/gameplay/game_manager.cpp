/*
 * Runs one attempt at a level: places the chosen car and its trailer, counts time down, moves from
 * bay to bay and settles the win or the failure. The shared enum_GameState gates most of this: it
 * is None during set-up, DelayInGameStart() turns it to Gameplay, and LevelComplete() or
 * LevelFail() ends it. SetLevelData() has to run before the countdown, bays and resets have
 * anything to work on, since it caches the level data and the car's and trailer's components.
 * Resets hold the bodies for a moment and release them through delayed calls, so each hold has a
 * matching release.
 */
#include "game/gameplay/game_manager.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/camera_pull_in.h"
#include "engine/vehicle/car_camera.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/cash.h"
#include "game/core/static_variables.h"
#include "game/gameplay/car_roster.h"
#include "game/gameplay/gear_toggles_ui.h"
#include "game/gameplay/level_data.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/play_area.h"
#include "game/gameplay/player_manager.h"
#include "game/gameplay/save_point_handler.h"
#include "game/gameplay/scene_change.h"
#include "game/monetisation/ad_manager.h"
#include "game/sound/sound_manager.h"

namespace {

using GS = e_GameState;

bp::Prefs* prefsOf(bp::Engine& e) {
  return e.service<bp::Prefs>();
}

}  // namespace

// Both parts are rounded down, so 125.9 seconds reads "2:05" and the last 0.9 second already reads
// "0:00". Negative time is shown as zero.
std::string countdownText(float seconds) {
  const float t = std::max(seconds, 0.0f);
  const int minutes = static_cast<int>(std::floor(t / 60.0f));
  const int secs = static_cast<int>(std::fmod(t, 60.0f));
  return fmt::format("{}:{:02}", minutes, secs);
}

// The percentage is cut to a whole number before it is compared, so a limit reaches almost one
// percent further than it looks. With 120 seconds to begin with, 73 left is 60.8%, cut to 60, and
// gives two stars; 74 left is 61.6%, cut to 61, and gives three. An initial time of zero or less
// counts as 0% and gives one star.
Stars timerStars(float remaining, float initial) {
  const int p = initial > 0.0f ? static_cast<int>(remaining / initial * 100.0f) : 0;
  if (p <= 10) return Stars::One;
  if (p <= 60) return Stars::Two;
  return Stars::Three;
}

GameManager::GameManager() {
  staticscript.bind(this);
}

GameManager::~GameManager() = default;

void GameManager::describe(bp::TypeBuilder<GameManager>& t) {
  t.field("mtext_timer", &GameManager::mtext_timer,
          "countdown display; its parent object is the timer panel")
      .field("mg_playerCarArray", &GameManager::mg_playerCarArray,
             "one player car per car index; only the chosen one is placed and active")
      .field("mg_playerCarArrayTrailer", &GameManager::mg_playerCarArrayTrailer,
             "the trailer of each car index, or empty; placed and brought back with its car")
      .field("script_carRoster", &GameManager::script_carRoster,
             "the scene's car list; when set it fills both car arrays at start")
      .field(
          "isTimeStart", &GameManager::isTimeStart,
          "the countdown runs while true; pause and a crash stop it, resume and a reset restart it")
      .field("fadeImage", &GameManager::fadeImage, "full-screen fade at the scene's opening")
      .field("helpImage", &GameManager::helpImage,
             "help overlay picture, shown when the saved help flag is 1")
      .field("handHelp", &GameManager::handHelp, "pointing hand shown after the help overlay")
      .field("fadeImageRetry", &GameManager::fadeImageRetry,
             "fade over the car's return after a watched video continue")
      .field("checkPointText", &GameManager::checkPointText,
             "checkpoint banner that save points show on levels 1 and 2")
      .field("Gotext", &GameManager::Gotext,
             "\"Go\" banner, shown from 3 to 5 seconds after the start")
      .field("GirlChar", &GameManager::GirlChar,
             "the level's character figure, placed at the level's charpos")
      .field("Effs", &GameManager::Effs,
             "completion effects, shown one after another when the level is won")
      .field("LevelNo", &GameManager::LevelNo, "level number on the level-complete panel")
      .field("Savepoint", &GameManager::Savepoint,
             "where the reset button puts the car back; reset points move it")
      .field("resetButton", &GameManager::resetButton,
             "free reset button; after the third reset it gives way to the video reset button")
      .field("videoResetbutton", &GameManager::videoResetbutton,
             "reset-by-video button, shown instead of the free one after three resets")
      .field("mg_preLevelFailUI", &GameManager::mg_preLevelFailUI,
             "the pre-fail offer panel, shown before the level fails")
      .field("PreLfPage", &GameManager::PreLfPage,
             "the pre-fail offer's page, hidden when a video continue is watched")
      .op("DelayInGameStart", &GameManager::DelayInGameStart)
      .op("LevelComplete", &GameManager::LevelComplete)
      .op("StarCheck", &GameManager::StarCheck)
      .op("LevelFail", &GameManager::LevelFail)
      .op("Effectss", &GameManager::Effectss)
      .op("CheckIfParkingComplete", &GameManager::CheckIfParkingComplete)
      .op("StartNextPath", &GameManager::StartNextPath)
      .op("ResetCarPOsition", &GameManager::ResetCarPOsition)
      .op("KinematicsTrue", &GameManager::KinematicsTrue)
      .op("ResetCarOnVideo", &GameManager::ResetCarOnVideo)
      .op("WatchVideoToResumePreFail", &GameManager::WatchVideoToResumePreFail)
      .op("ResettingTrailers", &GameManager::ResettingTrailers)
      .op("UndoingResets", &GameManager::UndoingResets)
      .op("PreLevelFail", &GameManager::PreLevelFail)
      .op("PreLevelFailUI", &GameManager::PreLevelFailUI)
      .op("PreLevelFailUIOFF", &GameManager::PreLevelFailUIOFF)
      .op("ClosePrefailPopUpAutomatic", &GameManager::ClosePrefailPopUpAutomatic)
      .op("StopCountRoutine", &GameManager::StopCountRoutine)
      .op("FadeRetryImageOn", &GameManager::FadeRetryImageOn)
      .op("FadeRetryImageOff", &GameManager::FadeRetryImageOff)
      .op("DeactivateRetryFadeImage", &GameManager::DeactivateRetryFadeImage);
}

// ---- Creation and start-up ----------------------------------------------------------------

void GameManager::awake() {
  // The car placed by SetLevelData must be the one sv_iselectedCar names afterwards: copy the
  // garage's choice now, before any start step (LevelManager's may run first).
  sv().sv_iselectedCar = sv().currentVehicleNum;
  // currentCar() and placeTrailer() read these arrays, so the roster's lists must be in place
  // before SetLevelData() runs.
  if (script_carRoster) {
    mg_playerCarArray = script_carRoster->carObjects();
    mg_playerCarArrayTrailer = script_carRoster->trailerObjects();
  }

  if (fadeImage) fadeImage->setEnabled(true);
  bp::setActive(Gotext, false);
  // The help overlay runs when its saved flag reads 1; nothing in the game writes another
  // value than 1, so it shows only where the flag was set on purpose.
  bp::Prefs* prefs = prefsOf(engine());
  showHelp_ = prefs && prefs->getInt(StaticVariables::sv_helpShow) == 1;
  if (showHelp_)
    prefs->setInt(StaticVariables::sv_helpShow, 1);
  else if (helpImage)
    helpImage->setEnabled(false);
  // While the state is None, update() counts no time and LevelComplete() and PreLevelFail() return
  // without effect. DelayInGameStart() ends this.
  sv().enum_GameState = GS::None;
}

void GameManager::onEnable() {
  // Enabling the object again must not replay the opening fade, the camera change or the help, so
  // they start on the first enable alone.
  if (created_) return;
  created_ = true;
  startRoutine(openingFade());
  startRoutine(cameraHandOver());
  if (showHelp_) startRoutine(helpSequence());
}

bp::Routine GameManager::openingFade() {
  if (!fadeImage) co_return;
  co_await bp::nextFrame;
  bp::tween::fadeTo(*fadeImage, 1.0f, {.duration = 0.5f});
  // The wait is slightly longer than the 0.5 second fade in, so that the fade out does not start
  // while the first one is still running.
  co_await bp::WaitForSeconds{0.6f};
  bp::tween::fadeTo(*fadeImage, 0.0f, {.duration = 1.0f});
}

bp::Routine GameManager::cameraHandOver() {
  co_await bp::WaitForSeconds{5.0f};
  if (bp::GameObject* rig = scene().findByName("Car Camera Rig"))
    if (auto* follow = rig->getComponent<bp::CarCameraRig>()) follow->setAutoFollow(false);
}

// Counted from the first enable, the picture appears at 2 seconds and starts to fade at 5, when
// the hand appears; the hand goes at 10.
bp::Routine GameManager::helpSequence() {
  co_await bp::WaitForSeconds{2.0f};
  bp::log::info("show help here");
  if (helpImage) {
    helpImage->setEnabled(true);
    bp::tween::fadeTo(*helpImage, 1.0f, {.duration = 0.5f});
  }
  co_await bp::WaitForSeconds{3.0f};
  if (helpImage) bp::tween::fadeTo(*helpImage, 0.0f, {.duration = 0.5f});
  bp::setActive(handHelp, true);
  co_await bp::WaitForSeconds{5.0f};
  bp::setActive(handHelp, false);
}

void GameManager::start() {
  sv().sv_iselectedCar = sv().currentVehicleNum;
  bp::setActive(resetButton, true);
  bp::setActive(videoResetbutton, false);
  for (bp::GameObject* e : Effs)
    bp::setActive(e, false);
  startRoutine(goBanner());
  // A selected level outside the scene's list sends the game back to the menu; that is not a
  // level start.
  if (LevelManager::staticscript && !LevelManager::staticscript->selectedLevel()) return;
  report(static_cast<int>(PageType::InGame));
}

bp::Routine GameManager::goBanner() {
  co_await bp::WaitForSeconds{3.0f};
  bp::setActive(Gotext, true);
  co_await bp::WaitForSeconds{2.0f};
  bp::setActive(Gotext, false);
}

void GameManager::report(int page) {
  if (AdManager::instance)
    AdManager::instance->RunActions(static_cast<PageType>(page), sv().sv_ilevelSelected, 0);
}

// ---- Level set-up ---------------------------------------------------------------------------

std::vector<bp::GameObject*> GameManager::playerCars() const {
  // Asks the roster directly, so the answer is right even before awake() has copied its list into
  // mg_playerCarArray.
  return script_carRoster ? script_carRoster->carObjects() : mg_playerCarArray;
}

// Returns null for an index outside the array, and also for an empty slot inside it, so callers
// have to test the result.
bp::GameObject* GameManager::currentCar() const {
  const int i = sv().sv_iselectedCar;
  if (i < 0 || i >= static_cast<int>(mg_playerCarArray.size())) return nullptr;
  return mg_playerCarArray[static_cast<size_t>(i)];
}

// Prepares the scene for one level. It can stop early in two ways: without a car it goes back to
// the menu and leaves the rest untouched, and without LevelData it leaves script_levelData null,
// which keeps update() from running a countdown.
void GameManager::SetLevelData(bp::GameObject& level) {
  const int carIndex = sv().sv_iselectedCar;
  bp::log::info("Selected car::{}", carIndex);
  bp::GameObject* car = currentCar();
  if (!car) {
    bp::log::error(
        "GameManager: car {} is not in mg_playerCarArray of scene \"{}\" (it has {} cars); "
        "going back to \"MenuScene\"",
        carIndex, scene().name(), mg_playerCarArray.size());
    startRoutine(openSceneThroughLoadingNextFrame(&engine(), "MenuScene"));
    return;
  }
  if (auto* camera = scene().findComponent<bp::CarCamera>()) camera->setPlayerCar(car);
  if (auto* pullIn = scene().findComponent<bp::CameraPullIn>()) pullIn->setCar(car);

  mf_remainingTime = 0.0f;
  script_levelData = level.getComponent<LevelData>();
  if (!script_levelData) {
    bp::log::error("GameManager: level object \"{}\" has no LevelData", level.path());
    return;
  }
  const LevelData& data = *script_levelData;

  car->setActive(true);
  if (data.mt_startPosition) {
    // The trailer goes first, because placeTrailer() measures its place relative to where the car
    // stands now. Once the car had moved, that distance would be wrong.
    placeTrailer(*car, *data.mt_startPosition);
    car->transform().setPositionAndRotation(data.mt_startPosition->position(),
                                            data.mt_startPosition->rotation());
  }
  if (GirlChar && data.charpos) GirlChar->transform().setPosition(data.charpos->position());

  // This is the number of bays still to be parked in, not a fixed total: StartNextPath() subtracts
  // it from the level's own number to find the next bay.
  mi_numberOfParkings = data.mi_numberOfParkings;
  mg_parkingSpots = data.mg_parkingPathArray;
  frameBay(mg_parkingSpots.empty() ? nullptr : mg_parkingSpots.front());

  switch (data.enum_missionType) {
    case e_MissionType::TimerBased:
      // The first entry belongs to the first bay; StartNextPath() takes the later ones. With no
      // entry the time is zero, and the first frame of a running countdown fails the level.
      mf_timeSetInitial = mf_remainingTime = data.mf_timer.empty() ? 0.0f : data.mf_timer[0];
      // The countdown shows the level's time from the moment the level appears.
      if (mtext_timer) mtext_timer->text = countdownText(mf_remainingTime);
      break;
    case e_MissionType::Crash:
      // A crash mission has no countdown, so the whole timer panel, the text's parent, is hidden
      // rather than just the digits.
      if (mtext_timer && mtext_timer->gameObject().parent())
        mtext_timer->gameObject().parent()->setActive(false);
      break;
    default:
      bp::log::error("Mission Type Not Set");
      break;
  }

  currentCarController = car->getComponent<bp::CarController>();
  // Cleared first, so that a car without a trailer leaves both null and the reset code skips the
  // trailer steps.
  currentTrailerJoint = nullptr;
  currentTrailerBody = nullptr;
  const size_t i = static_cast<size_t>(carIndex);
  if (i < mg_playerCarArrayTrailer.size() && mg_playerCarArrayTrailer[i]) {
    bp::GameObject* trailer = mg_playerCarArrayTrailer[i];
    currentTrailerJoint = trailer->getComponent<bp::ConfigurableJoint>();
    currentTrailerBody = trailer->getComponent<bp::RigidBody>();
  }
}

// A null bay clears the camera's focus, which happens when the level has no bays or the next index
// is past the last one.
void GameManager::frameBay(bp::GameObject* bay) {
  if (auto* camera = scene().findComponent<bp::CarCamera>())
    camera->focus = bay ? &bay->transform() : nullptr;
}

void GameManager::placeTrailer(bp::GameObject& car, const bp::Transform& start) {
  const size_t i = static_cast<size_t>(sv().sv_iselectedCar);
  if (i >= mg_playerCarArrayTrailer.size() || !mg_playerCarArrayTrailer[i]) return;
  bp::GameObject* trailer = mg_playerCarArrayTrailer[i];
  // The trailer keeps the place it has behind its car in the scene, relative to the car.
  const bp::Transform& c = car.transform();
  const bp::Quat inv = glm::inverse(c.rotation());
  // The offset is kept in the car's own axes, so it holds for any heading. With an unturned car at
  // (10, 0, 5) and the trailer at (10, 0, -1), it is (0, 0, -6); at a start point at the origin
  // turned 90 degrees about Y, the trailer goes to (-6, 0, 0), still 6 behind the car.
  trailerOffset_ = inv * (trailer->transform().position() - c.position());
  trailerTurn_ = inv * trailer->transform().rotation();
  hasTrailerOffset_ = true;
  bringTrailer(*trailer, start.position(), start.rotation());
  trailer->setActive(true);
}

void GameManager::bringTrailer(bp::GameObject& trailer, const bp::Vec3& carPosition,
                               const bp::Quat& carRotation) {
  // Without a measured offset the trailer would land inside the car, so nothing moves until
  // placeTrailer() has run.
  if (!hasTrailerOffset_) return;
  trailer.transform().setPositionAndRotation(carPosition + carRotation * trailerOffset_,
                                             carRotation * trailerTurn_);
}

void GameManager::bringTrailerTo(const bp::Transform& point) {
  // The trailer is reached through its cached rigid body, so one without a body stays where it is.
  // The alive check covers a trailer destroyed since SetLevelData().
  if (currentTrailerBody && scene().alive(&currentTrailerBody->gameObject()))
    bringTrailer(currentTrailerBody->gameObject(), point.position(), point.rotation());
}

void GameManager::DelayInGameStart(float delay) {
  startRoutine(DelayInGameStartRoutine(delay));
}

bp::Routine GameManager::DelayInGameStartRoutine(float delay) {
  co_await bp::WaitForSeconds{delay};
  // From here update() counts play time and, on a timed level, runs the countdown.
  sv().enum_GameState = GS::Gameplay;
  if (SoundManager::staticscript) SoundManager::staticscript->InGameMusic();
}

// ---- Every frame ------------------------------------------------------------------------------

void GameManager::update() {
  if (sv().enum_GameState != GS::Gameplay) return;
  const float dt = time().deltaTime;
  // Play time grows in any mission type and also while isTimeStart is false; that flag holds back
  // the countdown alone.
  mf_playTime += dt;
  if (!script_levelData || script_levelData->enum_missionType != e_MissionType::TimerBased ||
      !isTimeStart)
    return;
  mf_remainingTime -= dt;
  if (mf_remainingTime <= 0.0f) {
    // A timer running out fails at once, with no pre-fail offer.
    if (sv().enum_GameState == GS::Gameplay) LevelFail();
    return;
  }
  if (mtext_timer) mtext_timer->text = countdownText(mf_remainingTime);
}

// ---- Outcome ----------------------------------------------------------------------------------

void GameManager::LevelComplete() {
  bp::Prefs* prefs = prefsOf(engine());
  if (prefs) prefs->setString("firstTImeOpen", "canShowAd");
  if (sv().enum_GameState != GS::Gameplay) return;
  // The state changes before anything is paid out, so a second call returns at the check above and
  // the award cannot be added twice. It also makes LevelFail() ignore a crash that comes after the
  // win.
  sv().enum_GameState = GS::LevelComplete;

  const e_MissionType mission =
      script_levelData ? script_levelData->enum_missionType : e_MissionType::None;
  // A mission that is neither Crash nor TimerBased keeps None: it earns no cash or stars and opens
  // no complete panel, but its fit and the level unlock are still saved.
  Stars stars = Stars::None;
  if (mission == e_MissionType::Crash)
    stars = Stars::Three;
  else if (mission == e_MissionType::TimerBased)
    stars = timerStars(mf_remainingTime, mf_timeSetInitial);

  const int n = sv().sv_ilevelSelected;
  const int theme = LevelManager::liveTheme();
  // Where the car stands at the win, every bit of it (hexadecimal floats): a replay of the
  // attempt's inputs must log the very same line.
  if (const bp::GameObject* car = currentCar()) {
    const bp::Vec3 p = car->transform().position();
    const bp::Quat q = car->transform().rotation();
    bp::log::info("level won with {} stars: car at {:a} {:a} {:a} turned {:a} {:a} {:a} {:a}",
                  starCount(stars), p.x, p.y, p.z, q.w, q.x, q.y, q.z);
  }
  if (prefs) {
    // The award, the stars, the unlock and the best fit are one transaction, as a purchase is:
    // the game killed at any moment has saved all of the win or none of it.
    std::vector<bp::PrefWrite> win;
    if (const auto fit = attemptFit()) {
      const std::string key = StaticVariables::LevelFitKey(n, theme);
      // The hasKey test lets the first fit of a level be stored whatever its score; after that a
      // higher score is needed.
      if (!prefs->hasKey(key) || prefs->getInt(key) < fit->score) win.push_back({key, fit->score});
    }
    if (stars != Stars::None) {
      const std::string& cash = StaticVariables::sv_iprefMoneyEarned;
      // Cash is added on every win that earns stars, replays included, while the star count below
      // is written only when it rises.
      win.push_back({cash, SaturatingCashSum(prefs->getInt(cash), LevelCashAward(n))});
      const std::string key = StaticVariables::LevelStarsKey(n, theme);
      if (prefs->getInt(key) < starCount(stars)) win.push_back({key, starCount(stars)});
    }
    const int stored = prefs->getInt(StaticVariables::sv_iprefLevels);
    bp::log::error("playerprefs::{}level selected prev::{}", stored, n);
    // Only a carousel level unlocks the next carousel level: the harbour's level 2 is not the
    // carousel's level 2.
    if (n + 1 >= stored && theme == 1) win.push_back({StaticVariables::sv_iprefLevels, n + 1});
    // A failed save is logged and nothing more: the player still gets the complete panel for this
    // win.
    if (!win.empty() && !prefs->writeAll(win))
      bp::log::error("level {}: the win could not be saved; the saved progress is as before", n);
  } else {
    bp::log::error("level {}: no saved progress, the win is not saved", n);
  }
  if (stars != Stars::None)
    if (LevelHud* hud = LevelHud::live()) hud->LevelCompleteUI(stars);
  if (LevelNo) LevelNo->text = std::to_string(n);
  report(static_cast<int>(PageType::LC));
}

void GameManager::RecordFit(const ParkFit& fit) {
  fits_.push_back(fit);
}

// Averages the recorded fits into one for the attempt. The score is summed as a float and rounded
// at the end, so 90 and 85 give 87.5 and then 88. With nothing recorded there is no result, which
// also avoids dividing by zero.
std::optional<ParkFit> GameManager::attemptFit() const {
  if (fits_.empty()) return std::nullopt;
  ParkFit mean;
  float score = 0.0f;
  for (const ParkFit& f : fits_) {
    mean.offsetCm += f.offsetCm;
    mean.angleDeg += f.angleDeg;
    score += static_cast<float>(f.score);
  }
  const auto n = static_cast<float>(fits_.size());
  mean.offsetCm /= n;
  mean.angleDeg /= n;
  mean.score = static_cast<int>(std::lround(score / n));
  return mean;
}

void GameManager::StarCheck(int star) {
  bp::Prefs* prefs = prefsOf(engine());
  if (!prefs) return;
  const std::string key =
      StaticVariables::LevelStarsKey(sv().sv_ilevelSelected, LevelManager::liveTheme());
  // Stars are only ever raised here, so a weaker replay keeps the better result.
  if (prefs->getInt(key) < star) prefs->setInt(key, star);
}

void GameManager::LevelFail() {
  // A completed level is the one state that refuses a failure. Unlike LevelComplete(), this does
  // not require Gameplay.
  if (sv().enum_GameState == GS::LevelComplete) {
    // The player has already earned the level; a late crash or timer must not undo it.
    bp::log::info("LevelFail after the level was completed: ignored");
    return;
  }
  if (bp::Prefs* prefs = prefsOf(engine())) prefs->setString("firstTImeOpen", "canShowAd");
  if (SoundManager::staticscript) SoundManager::staticscript->StopIngameSound();
  sv().enum_GameState = GS::LevelFail;
  if (LevelHud* hud = LevelHud::live()) hud->LevelFailUI();
  report(static_cast<int>(PageType::LF));
}

void GameManager::Effectss(float wait) {
  if (!Effs.empty()) startRoutine(effects(wait));
}

// The half second comes before each effect, the first included: with a wait of 1 second they
// appear at 1.5, 2.0, 2.5 and so on.
bp::Routine GameManager::effects(float wait) {
  co_await bp::WaitForSeconds{wait};
  for (bp::GameObject* e : Effs) {
    co_await bp::WaitForSeconds{0.5f};
    bp::setActive(e, true);
  }
}

// ---- Parking sequence ---------------------------------------------------------------------------

bool GameManager::CheckIfParkingComplete() {
  // True means that no bay is left and the caller may treat the parking as finished. False means
  // that more bays remain, whether or not this call moved on to the next.
  if (mi_numberOfParkings <= 0) return true;
  bp::log::info("Park number: {}", mi_numberOfParkings);
  // A state of None means that play is not running, so the sequence does not advance. Otherwise
  // None is set just for the switch, and StartNextPath() puts Gameplay back before it returns.
  if (sv().enum_GameState != GS::None) {
    sv().enum_GameState = GS::None;
    StartNextPath();
    bp::log::info("Next Target");
  }
  return false;
}

void GameManager::StartNextPath() {
  bp::log::info("StartNextPath");
  if (PlayerManager::staticscript) PlayerManager::staticscript->ResetParkingFlags();
  const int total = script_levelData ? script_levelData->mi_numberOfParkings : 0;
  // The remaining count must already be lowered when this runs. In a level of three bays with two
  // remaining, done is 1: bay 0 is switched off and bay 1 on.
  const int done = total - mi_numberOfParkings;  // index of the next bay
  // Gives null for an index outside the list, so the bay before the first and the one after the
  // last need no special case.
  auto bay = [this](int k) -> bp::GameObject* {
    return k >= 0 && k < static_cast<int>(mg_parkingSpots.size())
               ? mg_parkingSpots[static_cast<size_t>(k)]
               : nullptr;
  };
  bp::setActive(bay(done - 1), false);
  // A bay with its own entry gets a fresh time, and the initial time changes with it, so the stars
  // at the win are measured against the last bay that had an entry. A bay without one continues on
  // the time left: with entries 60 and 45, a third bay uses what remains of the 45.
  if (script_levelData && script_levelData->enum_missionType == e_MissionType::TimerBased &&
      done >= 0 && done < static_cast<int>(script_levelData->mf_timer.size()))
    mf_timeSetInitial = mf_remainingTime = script_levelData->mf_timer[static_cast<size_t>(done)];
  if (mtext_timer && script_levelData &&
      script_levelData->enum_missionType == e_MissionType::TimerBased)
    mtext_timer->text = countdownText(mf_remainingTime);
  bp::setActive(bay(done), true);
  frameBay(bay(done));
  sv().enum_GameState = GS::Gameplay;
}

// ---- Resets and the continue restore -----------------------------------------------------------

void GameManager::ResetCarPOsition() {
  if (!Savepoint) return;
  // The countdown goes on from the time that was left; a reset does not refill it.
  isTimeStart = true;
  sv().resetCounter += 1;
  bp::log::info("RESETCOUNTER======{}", sv().resetCounter);
  placeCarAt(*Savepoint);
  // The first two resets keep the free button. The third swaps it for the video button and sets
  // the counter to zero, so the reset given by the video counts as the first again and brings the
  // free button back.
  if (sv().resetCounter > 2) {
    sv().resetCounter = 0;
    bp::setActive(resetButton, false);
    bp::setActive(videoResetbutton, true);
  } else {
    bp::setActive(resetButton, true);
    bp::setActive(videoResetbutton, false);
  }
}

// Moves the car and its trailer together and holds them for 0.2 seconds, then lets physics take
// over. ResetCarPOsition() and PutCarBack() share it.
void GameManager::placeCarAt(const bp::Transform& point) {
  if (bp::GameObject* car = currentCar()) {
    car->transform().setPositionAndRotation(point.position(), point.rotation());
    bringTrailerTo(point);
    if (auto* body = car->getComponent<bp::RigidBody>()) {
      // A kinematic body is not driven by forces, so the car stays put at its new place until
      // KinematicsTrue() releases it.
      body->setKinematic(true);
      invoke(&GameManager::KinematicsTrue, 0.2f);
    }
  }
  lockTrailer(true);
  putInDrive();
}

// Brings a car that left the area back to the last reset point, or to the level's start if there
// is none. Unlike ResetCarPOsition() it does not raise the reset counter, so it uses up none of
// the free resets, and it leaves isTimeStart alone.
void GameManager::PutCarBack(const PlayArea& area) {
  bp::Transform* point = Savepoint;
  if (!point && script_levelData) point = script_levelData->mt_startPosition;
  if (!point || !currentCar()) return;
  if (!area.contains(point->position())) {
    // Putting the car back there would put it back again at once, every frame.
    if (!putBackRefused_)
      bp::log::error("play area \"{}\" does not hold \"{}\": the car is not put back",
                     area.gameObject().path(), point->gameObject().path());
    putBackRefused_ = true;
    return;
  }
  bp::log::info("---- off the course: back at \"{}\"", point->gameObject().path());
  placeCarAt(*point);
  if (bp::GameObject* rig = scene().findByName("Car Camera Rig"))
    if (auto* follow = rig->getComponent<bp::CarCamera>()) follow->snap();
  if (LevelHud* hud = LevelHud::live())
    hud->ParkBetterMessageIn(point == Savepoint ? kPutBackMessage : kPutBackToStartMessage);
}

void GameManager::putInDrive() {
  // A reset leaves the car in drive with the handbrake off, and the selector shows D.
  if (!GearTogglesUI::Instance || !GearTogglesUI::Instance->SelectGear(0))
    if (currentCarController) currentCarController->shiftToFirstGear();
  if (currentCarController) {
    currentCarController->handbrakeInput = 0.0f;
    currentCarController->handbrakeHold = 0.0f;
  }
}

// Switches the kinematic state off, despite the name; placeCarAt() calls it 0.2 seconds after
// switching it on.
void GameManager::KinematicsTrue() {
  if (bp::GameObject* car = currentCar())
    if (auto* body = car->getComponent<bp::RigidBody>()) body->setKinematic(false);
}

void GameManager::ResetCarOnVideo() {
  bp::log::info("---- MenuWatchVideo Click");
  if (!AdManager::instance) return;
  AdManager::instance->ShowRewardVideoWithCallback(guard([this](bool rewarded) {
    // Without the reward, the time scale, the car and the reset counter stay as they are.
    if (!rewarded) return;
    engine().time().timeScale = 1.0f;
    ResetCarPOsition();
  }));
}

// Continues after the pre-fail offer from the last save point, or reloads the scene if none was
// passed. The car is moved here only if the save point has no trailer transform of its own; the
// trailer is locked in both cases.
void GameManager::WatchVideoToResumePreFail() {
  FadeRetryImageOn();
  SavePointHandler* points = SavePointHandler::instance.get();
  bp::Transform* savePoint = points ? points->LastSavePointTransform : nullptr;
  if (!savePoint) {
    // No save point passed: the level starts again from the beginning.
    startRoutine(reloadSceneNextFrame(&engine(), scene().name()));
    return;
  }
  if (!points->LastSavePointTransformTrailer) {
    bp::GameObject* car = currentCar();
    bp::RigidBody* body = car ? car->getComponent<bp::RigidBody>() : nullptr;
    if (currentCarController) {
      // The repair flag and the very strong handbrake stay on for one second, until
      // UndoingResets() clears them.
      currentCarController->repairNow = true;
      currentCarController->handbrakeHold = 1000000.0f;
    }
    if (body) {
      // The body is not made kinematic on this path, so its old motion has to be cleared or the
      // car would carry it on from the save point.
      body->setVelocity(bp::Vec3(0.0f));
      body->setAngularVelocity(bp::Vec3(0.0f));
    }
    invoke(&GameManager::UndoingResets, 1.0f);
    if (car) car->transform().setPositionAndRotation(savePoint->position(), savePoint->rotation());
    bringTrailerTo(*savePoint);
    if (body) body->setUseGravity(false);
  }
  lockTrailer(false);
}

// Stops the trailer from swinging about the joint's X and Y axes while the car is being moved, and
// clears its motion. holdStill also makes it kinematic, which placeCarAt() asks for because it
// does the same to the car. It does nothing if there is no joint or the trailer has been
// destroyed.
void GameManager::lockTrailer(bool holdStill) {
  if (!currentTrailerJoint || !scene().alive(&currentTrailerJoint->gameObject())) return;
  currentTrailerJoint->angularXMotion = bp::JointMotion::Locked;
  currentTrailerJoint->angularYMotion = bp::JointMotion::Locked;
  currentTrailerJoint->applyLimits();
  if (currentTrailerBody) {
    currentTrailerBody->setVelocity(bp::Vec3(0.0f));
    currentTrailerBody->setAngularVelocity(bp::Vec3(0.0f));
    currentTrailerBody->setUseGravity(false);
    // A car switched to kinematic is rebuilt by the physics world, and the joint with it, at
    // the next step; the trailer is rebuilt in the same step so that the joint takes both
    // bodies at their new places as its rest pose.
    if (holdStill) currentTrailerBody->setKinematic(true);
  }
  invoke(&GameManager::ResettingTrailers, 0.2f);
}

// Undoes lockTrailer() after 0.2 seconds. It clears the kinematic state in either case, so it need
// not know whether holdStill was set.
void GameManager::ResettingTrailers() {
  if (currentTrailerJoint) {
    currentTrailerJoint->angularXMotion = bp::JointMotion::Limited;
    currentTrailerJoint->angularYMotion = bp::JointMotion::Limited;
    currentTrailerJoint->applyLimits();
  }
  if (currentTrailerBody) {
    currentTrailerBody->setKinematic(false);
    currentTrailerBody->setUseGravity(true);
  }
}

void GameManager::UndoingResets() {
  if (currentCarController) {
    currentCarController->repairNow = false;
    currentCarController->handbrakeHold = 0.0f;
  }
  // Gravity was switched off by WatchVideoToResumePreFail() and must come back here, or the car
  // would drive on without weight.
  if (bp::GameObject* car = currentCar())
    if (auto* body = car->getComponent<bp::RigidBody>()) body->setUseGravity(true);
}

// ---- Pre-fail
// -------------------------------------------------------------------------------------

void GameManager::PreLevelFail() {
  // The offer leaves the state at Gameplay. The level has not failed until LevelFail() runs, for
  // example when prefailTicks() reaches its limit.
  if (sv().enum_GameState != GS::Gameplay) return;
  bp::log::info("pre game fail");
  PreLevelFailUI();
  if (SoundManager::staticscript) SoundManager::staticscript->LevelFail();
}

void GameManager::PreLevelFailUI() {
  bp::setActive(mg_preLevelFailUI, true);
}

void GameManager::PreLevelFailUIOFF() {
  bp::log::info("prelevefailui off");
  bp::setActive(mg_preLevelFailUI, false);
}

void GameManager::ClosePrefailPopUpAutomatic() {
  // The ids are collected in a list so that StopCountRoutine() can stop every count, even if this
  // was called more than once.
  if (bp::RoutineId id = startRoutine(prefailTicks())) prefailTicks_.push_back(id);
}

bp::Routine GameManager::prefailTicks() {
  for (;;) {
    co_await bp::WaitForSeconds{1.0f};
    cnt += 1;
    // The limit is passed on the fifth tick, so an unanswered offer fails the level after about
    // five seconds.
    if (cnt > 4) {
      cnt = 0;
      StopCountRoutine();
      LevelFail();
      co_return;
    }
  }
}

// Calling this before the fifth tick cancels the automatic failure. The counter goes back to zero
// so that the next offer gets its full time.
void GameManager::StopCountRoutine() {
  for (bp::RoutineId id : prefailTicks_)
    stopRoutine(id);
  prefailTicks_.clear();
  cnt = 0;
}

void GameManager::FadeRetryImageOn() {
  bp::log::info("change cam values");
  if (!fadeImageRetry) return;
  fadeImageRetry->setEnabled(true);
  startRoutine(fadeRetry());
}

// The fade starts at 1.2 seconds and takes 1, and the image is switched off at 3.2, a second after
// it has become transparent.
bp::Routine GameManager::fadeRetry() {
  co_await bp::WaitForSeconds{1.2f};
  FadeRetryImageOff();
  co_await bp::WaitForSeconds{2.0f};
  DeactivateRetryFadeImage();
}

void GameManager::FadeRetryImageOff() {
  if (fadeImageRetry) bp::tween::fadeTo(*fadeImageRetry, 0.0f, {.duration = 1.0f});
}

void GameManager::DeactivateRetryFadeImage() {
  if (fadeImageRetry) fadeImageRetry->setEnabled(false);
}
