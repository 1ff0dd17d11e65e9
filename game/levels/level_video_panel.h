// LevelVideoPanel: the watch-videos panel of a locked level on the carousel, and
// LevelVideoUnlocks, the screen-wide handler that credits watched videos to levels.
//
// Each panel shows how many rewarded videos its level still needs ("Watch  3  Videos" ...);
// its count is entry `Index` of "LevelSelectionWatchVideoArray" (level_video_counts.h has the
// layout and the repair of damaged strings). A panel starts hidden (scale 0); a panel whose level
// is still locked shows itself at start (LevelVideoUnlocks::Offers). Pressing a shown panel
// asks the advert scheduler for a rewarded video; only a video watched to the end credits one
// (UpdateStatusOfUnlock), and at 0 the level opens: its level object becomes pressable and
// "sv_iprefLevels" rises to it (SelectedLevel::UnLockThisLevel). Both saved strings are written
// and flushed at every credit, so a restart shows the same count.
//
// VideoLS credits only while the panel counts as pressed (isClicked); the handler's credit
// marks the level '1' first, so a video credited while its panel is not pressed opens the level
// at its next validation instead of lowering the count. Main thread only.
//
// Scene data names them "WatchVideoLS" and "WatchVideoLSHandlerNew" (their registered types;
// `baypark types` shows both names).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/levels/collider_press.h"

namespace bp {
class TextMesh;
}  // namespace bp

class SelectedLevel;

class LevelVideoPanel : public bp::Component, public ColliderPressHandler {
 public:
  // The count left after the last credited video lives for the whole run: it is the run's
  // StaticVariables::VideoNumber.

  /// Entry of this panel in "LevelSelectionWatchVideoArray" (0-based).
  int Index = 0;
  /// The panel's caption.
  bp::TextMesh* VideoText = nullptr;
  /// Set when the panel is pressed, cleared when the pointer leaves it.
  bool isClicked = false;
  /// The counts as read at start, kept in step with currentValue.
  std::vector<std::string> Splitter;
  /// Videos still to watch for this level.
  int currentValue = 0;
  /// The level object this panel opens.
  SelectedLevel* selectedLevelRef = nullptr;
  /// Level number from the panel's own name ("Video_7"), else from its level object's.
  int currentVideoLevel = 0;

  static void describe(bp::TypeBuilder<LevelVideoPanel>& t);

  /// The caption for `count` videos.
  static std::string Caption(int count);

  /// A press on the panel: opens a level whose count is 0, else asks for a rewarded video.
  void Press();
  /// The pointer left the panel.
  void PointerExit() { isClicked = false; }
  /// Credits one watched video (only while isClicked).
  void VideoLS();
  /// Shows the panel (local scale 1).
  void EnableThisObject();

  void onColliderPress() override { Press(); }
  void onColliderExit() override { PointerExit(); }

 protected:
  void start() override;

 private:
  void openLevel();
  void requestVideo();
};

class LevelVideoUnlocks : public bp::Component {
 public:
  static inline bp::LiveInstance<LevelVideoUnlocks> instance;

  /// The video panels in level order (element 0 = level 1); empty entries for levels without.
  std::vector<LevelVideoPanel*> WatchVideoButtons;

  LevelVideoUnlocks() { instance.bind(this); }
  static void describe(bp::TypeBuilder<LevelVideoUnlocks>& t);

  /// Credits one watched video to level `val` (1-based).
  void UpdateStatusOfUnlock(int val);
  /// The panel of level `level`, or nullptr.
  LevelVideoPanel* panelOf(int level) const;
  /// True when level `level` offers its video unlock now: above "sv_iprefLevels" and not open
  /// by videos. Panels ask it at their start and show themselves when it holds.
  bool Offers(int level) const;
};
