// SaveNotice: tells the player, once a run, that their progress is not being saved (the data
// folder is read-only or cannot be made, the disk is full), as soon as the store says so: at
// start or when a later write fails; and, once, that damaged saved progress was found at start
// and a copy of it kept. The game goes on as normal; the store keeps trying and
// saves the changes once it can (engine/store/prefs.h).
//
// An engine system: GameRuntime adds one after the Toasts. The message is a toast over every
// scene for kSeconds of real time; show() is the one place that decides how it reaches the
// player.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"

namespace baypark {

class SaveNotice : public bp::EngineSystem {
 public:
  static constexpr const char* kText =
      "Progress can't be saved until there is free space or permission to write";
  /// Once a run, when the store found damaged saved progress at start (a copy was kept beside it).
  static constexpr const char* kDamagedText =
      "Some saved progress was damaged; a copy of it was kept beside the save";
  /// Seconds of real time the message stays up.
  static constexpr float kSeconds = 6.0f;

  SaveNotice(bp::Engine& engine, const bp::Prefs& prefs) : engine_(engine), prefs_(prefs) {}

  /// True once the message has been shown in this run.
  bool shown() const { return shown_; }

  void beginFrame() override;

 private:
  void show(const std::string& text);
  bp::Engine& engine_;
  const bp::Prefs& prefs_;
  bool shown_ = false;
  bool damageShown_ = false;
};

}  // namespace baypark
