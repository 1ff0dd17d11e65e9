/*
 * Reads the scene's level list and brings the chosen level into play. Reading only queues object
 * lookups, because the objects a path names can be resolved only later; each lookup then stores a
 * LevelData and has it checked. At run time, enabling activates the selected level's object and
 * the start step passes it to the controller. A bad selection is remembered between those two
 * steps and sends the game to the menu instead.
 */
#include "game/gameplay/level_manager.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/scene_change.h"

namespace {

// Puts the 1-based level number before the level's own message, so element 0 is reported as "level
// 1"; an empty result means the level can be played.
std::string checkLevel(LevelData* level, size_t i) {
  if (std::string p = level->problem(); !p.empty()) return fmt::format("level {} {}", i + 1, p);
  return {};
}

}  // namespace

std::string bp::FieldCodec<LevelList>::read(const nlohmann::json& j, LevelList& out,
                                            bp::FieldContext& ctx) {
  out.clear();
  if (j.is_string()) {
    // The path of the object whose children are the levels, in order: the level list is then
    // written once, as those children.
    std::string path;
    bool isNull = false;
    std::string err = bp::readPathJson(j, path, isNull);
    if (!err.empty()) return err;
    if (isNull) return "give the object whose children are the levels, or a list of levels";
    // The lookup holds `out` by reference, so the list must stay in place until the deferred call
    // has run.
    ctx.defer(path, [&out](bp::GameObject* o) -> std::string {
      if (!o) return "no object at that path (it should hold the levels as its children)";
      if (o->children().empty()) return fmt::format("\"{}\" has no levels below it", o->path());
      for (bp::GameObject* child : o->children()) {
        LevelData* level = child->getComponent<LevelData>();
        if (!level)
          return fmt::format("level {}: \"{}\" has no LevelData", out.size() + 1, child->path());
        out.push_back(level);
      }
      // Runs after every child has been collected, so a child without LevelData is reported first:
      // if level 1 has too few bays and child 3 has no LevelData, the message names level 3.
      for (size_t i = 0; i < out.size(); ++i)
        if (std::string p = checkLevel(out[i], i); !p.empty()) return p;
      return {};
    });
    return {};
  }
  size_t n = 0;
  // This first pass accepts every element and serves to get the count `n`; the second pass reads
  // the paths.
  std::string err = bp::readListJson(
      j, [](size_t, const nlohmann::json&) { return std::string(); }, n);
  if (!err.empty()) return err;
  // The list gets its full length before any lookup is queued, so each one can write its own slot
  // `i`. Level order then follows the scene data whatever order the lookups run in.
  out.assign(n, nullptr);
  return bp::readListJson(
      j,
      [&](size_t i, const nlohmann::json& e) -> std::string {
        std::string path;
        bool isNull = false;
        std::string inner = bp::readPathJson(e, path, isNull);
        if (!inner.empty()) return fmt::format("element {}: {}", i, inner);
        if (isNull) return fmt::format("element {}: level {} has no level object", i, i + 1);
        // `i` is copied because the lookup runs after this call has returned, while `out` is the
        // list itself and stays a reference.
        ctx.defer(path, [&out, i](bp::GameObject* o) -> std::string {
          if (!o) return fmt::format("level {}: no object at that path", i + 1);
          LevelData* level = o->getComponent<LevelData>();
          if (!level) return fmt::format("level {}: the object has no LevelData", i + 1);
          out[i] = level;
          return checkLevel(level, i);
        });
        return {};
      },
      n);
}

void LevelManager::describe(bp::TypeBuilder<LevelManager>& t) {
  t.field("mg_levelDataArray", &LevelManager::mg_levelDataArray,
          "the theme's levels, element n - 1 is level n: an object whose children are the levels, "
          "or a list of level objects")
      .field("mi_themeNumber", &LevelManager::mi_themeNumber,
             "1: the carousel's levels (their stars and unlocks); another theme keeps its own "
             "stars and unlocks nothing")
      .field("mi_levelSelected", &LevelManager::mi_levelSelected,
             "held for the scene; no rule reads it")
      .field("mb_istestLevel", &LevelManager::mb_istestLevel,
             "held for the scene; no rule reads it")
      .op("ActivateLevel", &LevelManager::ActivateLevel)
      .op("SendLevelData", &LevelManager::SendLevelData);
}

LevelData* LevelManager::selectedLevel() const {
  const int n = StaticVariables::of(*this).sv_ilevelSelected;
  // Levels count from 1 and slots from 0: with 10 levels, a selection of 10 gives slot 9, while 0
  // and 11 give nullptr.
  if (n < 1 || n > levelCount()) return nullptr;
  return mg_levelDataArray[n - 1];
}

void LevelManager::ActivateLevel() {
  if (LevelData* level = selectedLevel()) {
    level->gameObject().setActive(true);
    return;
  }
  bp::log::error(
      "LevelManager: level {} is not in scene \"{}\" (its levels are 1 to {}); going back to "
      "\"MenuScene\"",
      StaticVariables::of(*this).sv_ilevelSelected, scene().name(), levelCount());
  // Only noted here; start() does the scene change.
  backToMenu_ = true;
}

void LevelManager::SendLevelData() {
  LevelData* level = selectedLevel();
  // Quiet on purpose of order: ActivateLevel, run on enable, has already logged a selection
  // outside the list.
  if (!level) return;
  if (!GameManager::staticscript) {
    bp::log::error("LevelManager: scene \"{}\" has no GameManager to hand level {} to",
                   scene().name(), StaticVariables::of(*this).sv_ilevelSelected);
    return;
  }
  GameManager::staticscript->SetLevelData(level->gameObject());
}

void LevelManager::onEnable() {
  ActivateLevel();
}

void LevelManager::start() {
  // Returns before SendLevelData, so the controller is given no level while the menu is being
  // opened.
  if (backToMenu_) {
    openSceneThroughLoading(engine(), "MenuScene");
    return;
  }
  SendLevelData();
}
