// FirstLevelPrompt: one short prompt of the first level the player plays after the tutorial,
// shown at the moment it matters and never again once the player has done what it asks.
//
// Moments:
//   Start  from the start of play until the car moves              ("Hold GAS to drive")
//   InBay  while selecting P would be accepted, until P is selected ("Tap P to park")
// InBay follows PlayerManager::WouldBeAccepted, the rule the green bay lines follow, so the
// prompt asks for P exactly when P would park the car.
//
// The tutorial's last step marks the prompts due (kDueKey). A due prompt shows while its moment
// lasts; when the player does what it asks (the car moves; P is selected while it shows) it
// saves its own key (ms_savedKey) and never shows again. A level left before that shows it again
// on the next one. Nothing shows for a player who never played the tutorial (the flag set by
// hand, an older player), nor while the car is stopped (pause, result panels). On the desktop
// the prompt names the key too (ms_desktopText), on a phone it names the button alone
// (ms_touchText).
//
// On an always-active object of the HUD; mg_banner (the prompt's box, with KeepClearOfBay so
// that it stands clear of the bay) is shown while the prompt is. Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class Text;
}

/// When a first-level prompt shows.
enum class PromptMoment { Start = 0, InBay = 1 };
BP_ENUM_NAMES(PromptMoment, {"Start", 0}, {"InBay", 1});

class FirstLevelPrompt : public bp::Component {
 public:
  PromptMoment enum_moment = PromptMoment::Start;
  /// Saved integer key set to 1 once the player has done what the prompt asks.
  std::string ms_savedKey;
  /// The prompt on a phone and on the desktop (which names the key too).
  std::string ms_touchText;
  std::string ms_desktopText;
  /// The prompt's box, shown while it shows, and its text.
  bp::GameObject* mg_banner = nullptr;
  bp::Text* mtext_prompt = nullptr;

  /// Saved integer key: 1 while the first-level prompts are due (set by the tutorial's end).
  static constexpr const char* kDueKey = "FirstLevelPromptsDue";
  /// Above this speed (km/h) the car has moved.
  static constexpr float kMovedKmh = 1.5f;

  static void describe(bp::TypeBuilder<FirstLevelPrompt>& t);

  /// True while the prompt is on screen.
  bool showing() const { return showing_; }
  /// The text for this platform.
  const std::string& text() const;
  /// Problems of the data (empty when none), naming the field.
  std::string problem() const;

 protected:
  void start() override;
  void update() override;

 private:
  bool due() const;
  void show(bool on);
  void done();
  bool showing_ = false;
  int parkChecksSeen_ = 0;
};
