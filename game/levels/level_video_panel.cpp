/*
 * Lets the player open a locked level by watching reward videos. A press on a panel asks AdManager
 * for a video; a rewarded one goes to LevelVideoUnlocks::UpdateStatusOfUnlock, which finds the
 * level's panel and calls its VideoLS to count one video down. Progress is kept in two saved
 * strings, the videos left and the open marks, and the panels read and write both. isClicked ties
 * a credit to a press: VideoLS does nothing while it is false.
 */
#include "game/levels/level_video_panel.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/text_mesh.h"
#include "game/core/level_catalog.h"
#include "game/core/static_variables.h"
#include "game/levels/level_carousel.h"
#include "game/levels/level_tile.h"
#include "game/levels/level_video_counts.h"
#include "game/levels/selected_level.h"
#include "game/monetisation/ad_manager.h"

namespace {

// Entries of the saved level strings: one per carousel level, never fewer than the first-run
// marks hold.
int entriesOf(const bp::Engine& engine) {
  // The cast gives std::max two arguments of the same type. With 20 carousel levels and 25 default
  // marks the result is 25, so no default mark falls outside the list.
  return std::max(LevelCatalog::of(engine).carouselCount(),
                  static_cast<int>(StaticVariables::kDefaultLevelMarks.size()));
}

// The saved counts, repaired entry by entry (and written back) when they cannot be read.
std::vector<int> savedCounts(bp::Prefs& prefs, int entries) {
  const std::string key = StaticVariables::sv_LevelSelectionWatchVideoArray;
  const std::string text = prefs.getString(key);
  // Only a missing key takes this way out, and nothing is written for it. A key that exists but
  // holds an empty string goes on to the reader and is repaired like other damage.
  if (text.empty() && !prefs.hasKey(key)) {
    // Before the menu's first-run values exist every level needs the first-run count.
    return std::vector<int>(entries, levels::kFirstRunVideoCount);
  }
  levels::VideoCounts read = levels::readVideoCounts(text, entries);
  if (!read.repairs.empty()) {
    bp::log::warn("---------- {} \"{}\" could not be read ({}); unreadable entries reset to {}",
                  key, text, fmt::join(read.repairs, "; "), levels::kFirstRunVideoCount);
    prefs.setString(key, levels::writeVideoCounts(read.counts));
  }
  return read.counts;
}

}  // namespace

void LevelVideoPanel::describe(bp::TypeBuilder<LevelVideoPanel>& t) {
  t.field("Index", &LevelVideoPanel::Index,
          "this panel's entry in the saved video counts (0-based)")
      .field("VideoText", &LevelVideoPanel::VideoText, "caption with the videos still to watch")
      .field("selectedLevelRef", &LevelVideoPanel::selectedLevelRef,
             "level object this panel opens")
      .op("Press", &LevelVideoPanel::Press)
      .op("PointerExit", &LevelVideoPanel::PointerExit)
      .op("VideoLS", &LevelVideoPanel::VideoLS)
      .op("EnableThisObject", &LevelVideoPanel::EnableThisObject);
}

std::string LevelVideoPanel::Caption(int count) {
  // One space between words (the text centres itself): "Watch 3 Videos", "Watch 1 Video".
  return fmt::format("Watch {} {}\nTo Unlock", count, count == 1 ? "Video" : "Videos");
}

void LevelVideoPanel::start() {
  // The panel starts invisible but active, and EnableThisObject brings it back to full size. It
  // therefore stays unseen unless Offers agrees at the end of start.
  transform().setLocalScale({0.0f, 0.0f, 0.0f});
  currentVideoLevel = levelNumberFromName(gameObject().name());
  // A panel inside its level object (the carousel's tiles) may be named plainly ("Video").
  if (currentVideoLevel == 0 && selectedLevelRef)
    currentVideoLevel = levelNumberFromName(selectedLevelRef->gameObject().name());
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) return;
  const int entries = entriesOf(engine());
  const std::vector<int> counts = savedCounts(*prefs, entries);
  Splitter.clear();
  for (int c : counts)
    Splitter.push_back(std::to_string(c));
  // Must come before counts[Index] is read. A panel with a wrong Index switches itself off rather
  // than show another level's count.
  if (Index < 0 || Index >= entries) {
    bp::log::warn("LevelVideoPanel \"{}\": Index {} addresses no count (0 to {})",
                  gameObject().path(), Index, entries - 1);
    gameObject().setActive(false);
    return;
  }
  currentValue = counts[Index];
  if (VideoText) VideoText->text = Caption(currentValue);
  // All videos were watched in an earlier session, so the level is opened again without a press.
  if (currentValue == 0) {
    openLevel();
    return;
  }
  if (LevelVideoUnlocks::instance && LevelVideoUnlocks::instance->Offers(currentVideoLevel))
    EnableThisObject();
}

// Removes the fade from the level's card, unlocks the level object and then switches this panel
// off. Level 7 is found at obj[6]; a missing carousel or card only skips the fade.
void LevelVideoPanel::openLevel() {
  if (selectedLevelRef) {
    if (LevelCarousel::mee) {
      const int index = selectedLevelRef->CurrentLevelIs() - 1;
      const auto& tiles = LevelCarousel::mee->obj;
      if (index >= 0 && index < static_cast<int>(tiles.size()) && tiles[index])
        if (LevelTile* tile = tiles[index]->getComponent<LevelTile>()) tile->SetAlpha(1.0f);
    }
    selectedLevelRef->UnLockThisLevel();
  }
  gameObject().setActive(false);
}

void LevelVideoPanel::Press() {
  isClicked = true;
  if (currentValue == 0) {
    openLevel();
    return;
  }
  requestVideo();
}

void LevelVideoPanel::requestVideo() {
  if (!AdManager::instance) {
    bp::log::info("LevelVideoPanel: no advert scheduler, no video for level {}", currentVideoLevel);
    // No callback will come to clear the flag, so the press is ended here.
    isClicked = false;
    return;
  }
  // The video may close after this screen has gone: the guarded callback then does nothing.
  AdManager::instance->ShowRewardVideoWithCallback(guard([this](bool rewarded) {
    if (rewarded && LevelVideoUnlocks::instance) {
      // The credit counts for this panel, which is still the one being pressed.
      isClicked = true;
      LevelVideoUnlocks::instance->UpdateStatusOfUnlock(currentVideoLevel);
    }
    // Runs with or without a reward, so a later credit that did not come from a press on this
    // panel is ignored by VideoLS.
    isClicked = false;
  }));
}

// Counts one watched video. From 3 the count goes to 2 and the level's mark is '0'; from 1 it goes
// to 0, the mark becomes '1' and the level opens. A count already at 0 only unlocks, so it never
// turns negative.
void LevelVideoPanel::VideoLS() {
  if (!isClicked) return;
  if (currentValue <= 0) {
    if (selectedLevelRef) selectedLevelRef->UnLockThisLevel();
    gameObject().setActive(false);
    return;
  }
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  if (!prefs) return;
  const int entries = entriesOf(engine());
  --currentValue;
  StaticVariables::of(*this).VideoNumber = currentValue;
  if (VideoText) VideoText->text = Caption(currentValue);
  if (Index >= 0 && Index < static_cast<int>(Splitter.size()))
    Splitter[Index] = std::to_string(currentValue);

  const int level = selectedLevelRef ? selectedLevelRef->CurrentLevelIs() : currentVideoLevel;
  std::string marks = prefs->getString(StaticVariables::sv_LevelSelectionArray,
                                       StaticVariables::kDefaultLevelMarks);
  // UpdateStatusOfUnlock has just stored '1' for its level. While videos remain, this puts '0'
  // back when both mean the same level.
  StaticVariables::SetCharAt(marks, level - 1, currentValue == 0 ? '1' : '0', entries);

  // Read again from the saved data instead of Splitter, which dates from start: other panels may
  // have been credited since, and their counts must survive this write.
  std::vector<int> counts = savedCounts(*prefs, entries);
  if (Index >= 0 && Index < entries) counts[Index] = currentValue;
  prefs->setString(StaticVariables::sv_LevelSelectionArray, marks);
  prefs->setString(StaticVariables::sv_LevelSelectionWatchVideoArray,
                   levels::writeVideoCounts(counts));
  prefs->flush();

  // Comes after the save, so the progress is stored before the panel switches itself off.
  if (currentValue == 0) openLevel();
}

void LevelVideoPanel::EnableThisObject() {
  transform().setLocalScale({1.0f, 1.0f, 1.0f});
}

void LevelVideoUnlocks::describe(bp::TypeBuilder<LevelVideoUnlocks>& t) {
  t.field("WatchVideoButtons", &LevelVideoUnlocks::WatchVideoButtons,
          "video panels in level order (element 0 is level 1), empty entries for levels without "
          "one; empty: the \"Video\" of each carousel card")
      .op("UpdateStatusOfUnlock", &LevelVideoUnlocks::UpdateStatusOfUnlock);
}

// Uses the assigned list if it has entries, otherwise the carousel's cards. With neither, the size
// check fails for every level and the result is null.
LevelVideoPanel* LevelVideoUnlocks::panelOf(int level) const {
  if (WatchVideoButtons.empty() && LevelCarousel::mee) {
    // The carousel made its cards itself: each card's "Video" is its level's panel.
    bp::GameObject* video = LevelCarousel::mee->cardPart(level, "Video");
    return video ? video->getComponent<LevelVideoPanel>() : nullptr;
  }
  if (level < 1 || level > static_cast<int>(WatchVideoButtons.size())) return nullptr;
  return WatchVideoButtons[level - 1];
}

bool LevelVideoUnlocks::Offers(int level) const {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Level 0, from a panel whose names carry no number, ends here before level - 1 is used as an
  // index.
  if (!prefs || level < 1) return false;
  if (level <= prefs->getInt(StaticVariables::sv_iprefLevels)) return false;
  const std::string marks = prefs->getString(StaticVariables::sv_LevelSelectionArray,
                                             StaticVariables::kDefaultLevelMarks);
  // A marks string too short to reach the level counts as not open, so the video is still offered.
  return !(static_cast<size_t>(level - 1) < marks.size() && marks[level - 1] == '1');
}

void LevelVideoUnlocks::UpdateStatusOfUnlock(int val) {
  LevelVideoPanel* panel = panelOf(val);
  bp::Prefs* prefs = engine().service<bp::Prefs>();
  // Checked before the marks are touched, so a level without a panel is not marked open.
  if (!panel || !prefs) {
    bp::log::warn("---------- UpdateStatusOfUnlock({}): no video panel for that level", val);
    return;
  }
  std::string marks = prefs->getString(StaticVariables::sv_LevelSelectionArray,
                                       StaticVariables::kDefaultLevelMarks);
  if (!StaticVariables::SetCharAt(marks, val - 1, '1', entriesOf(engine()))) return;
  bp::log::info("---------- level {} marked '1': {}", val, marks);
  prefs->setString(StaticVariables::sv_LevelSelectionArray, marks);
  prefs->flush();
  // The marks have to be saved before this call, because VideoLS reads them back and writes its
  // own result. Saved afterwards, the '1' would replace the '0' of a level that still has videos
  // left.
  panel->VideoLS();
}
