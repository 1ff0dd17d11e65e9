/*
 * Shows one HUD prompt by polling: update() first checks the game state, the car and the saved
 * keys, then applies the rule of enum_moment. show() is where the banner, its text and showing_
 * change together, and done() hides the prompt and saves the key that makes due() false from then
 * on. parkChecksSeen_ carries the parking-check count from frame to frame, so that a change in it
 * can be read as P being selected.
 */
#include "game/gameplay/first_level_prompt.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/static_variables.h"
#include "game/gameplay/player_manager.h"

void FirstLevelPrompt::describe(bp::TypeBuilder<FirstLevelPrompt>& t) {
  t.field("enum_moment", &FirstLevelPrompt::enum_moment,
          "when it shows: Start (until the car moves) or InBay (while P would park the car)")
      .field("ms_savedKey", &FirstLevelPrompt::ms_savedKey,
             "saved key set to 1 once the player has done what it asks")
      .field("ms_touchText", &FirstLevelPrompt::ms_touchText, "the prompt on a phone")
      .field("ms_desktopText", &FirstLevelPrompt::ms_desktopText,
             "the prompt on the desktop, naming the key too")
      .field("mg_banner", &FirstLevelPrompt::mg_banner, "the prompt's box, shown while it shows")
      .field("mtext_prompt", &FirstLevelPrompt::mtext_prompt, "the prompt's text");
}

const std::string& FirstLevelPrompt::text() const {
#if defined(__ANDROID__)
  return ms_touchText;
#else
  // An empty desktop text falls back to the touch text, which is why problem() does not report it.
  return ms_desktopText.empty() ? ms_touchText : ms_desktopText;
#endif
}

std::string FirstLevelPrompt::problem() const {
  if (ms_savedKey.empty()) return "field \"ms_savedKey\": empty (a saved key is needed)";
  if (ms_touchText.empty()) return "field \"ms_touchText\": empty";
  return {};
}

void FirstLevelPrompt::start() {
  if (const std::string p = problem(); !p.empty())
    bp::log::error("FirstLevelPrompt \"{}\": {}", gameObject().name(), p);
  show(false);
}

bool FirstLevelPrompt::due() const {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  return prefs && !ms_savedKey.empty() && prefs->getInt(kDueKey) == 1 &&
         prefs->getInt(ms_savedKey) != 1;
}

void FirstLevelPrompt::show(bool on) {
  if (on && mtext_prompt) mtext_prompt->text = text();
  bp::setActive(mg_banner, on);
  // show(true) runs again on every frame the prompt stays up, so the log line is tied to the
  // change from hidden to shown.
  if (on && !showing_) bp::log::info("Prompt: {}", text());
  showing_ = on;
}

void FirstLevelPrompt::done() {
  show(false);
  if (bp::Prefs* prefs = engine().service<bp::Prefs>()) prefs->setInt(ms_savedKey, 1);
}

void FirstLevelPrompt::update() {
  PlayerManager* player = PlayerManager::staticscript.get();
  const bp::CarController* car = player ? player->script_carController : nullptr;
  const bool inPlay = StaticVariables::of(*this).enum_GameState == e_GameState::Gameplay &&
                      player && (!car || car->canControl);
  if (!inPlay || !due()) {
    if (showing_) show(false);
    // The count is kept current while the prompt is not due, so a P selected earlier is not taken
    // as the answer to it.
    if (player) parkChecksSeen_ = player->parkChecks();
    return;
  }
  switch (enum_moment) {
    case PromptMoment::Start:
      // 3.6 turns m/s into km/h, so the limit of 1.5 km/h is about 0.42 m/s.
      if (car && car->speed() * 3.6f > kMovedKmh) {
        // Only a prompt the player has seen counts as learnt.
        if (showing_) done();
        return;
      }
      show(true);
      return;
    case PromptMoment::InBay: {
      // The player is not null here, because inPlay requires it.
      const bool parkSelected = player->parkChecks() != parkChecksSeen_;
      parkChecksSeen_ = player->parkChecks();
      if (showing_ && parkSelected) {
        done();
        return;
      }
      show(player->WouldBeAccepted());
      return;
    }
  }
}
