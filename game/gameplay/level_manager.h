// LevelManager: the level set-up of a gameplay scene. The scene holds every level of its theme
// as an inactive level object; when the manager is enabled it activates the level chosen on the
// level-selection screen (StaticVariables::sv_ilevelSelected, 1-based), and at the scene's start
// step it hands that level's LevelData to the level controller (GameManager::SetLevelData).
//
// Scene data gives mg_levelDataArray either as the path of one object whose children are the
// levels, in order (the gameplay scenes do this: their "Levels" object is the theme's level
// list prefab, so a level is listed once), or as a list of level objects; element n - 1 is
// level n and each must carry a LevelData. The list is checked while the scene is built: a level
// that cannot be played (LevelData::problem) fails the scene load with an error naming the scene,
// the level and the field. A selected level outside the list (a damaged store or a bad option) is
// logged and the game goes back to "MenuScene" instead of starting anything.
//
// One per gameplay scene; LevelManager::staticscript points at the live one. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"
#include "game/gameplay/level_data.h"

/// The level list of a gameplay scene: references to level objects, each checked once the
/// whole scene is built.
using LevelList = std::vector<LevelData*>;

template <>
struct bp::FieldCodec<LevelList> {
  static std::string read(const nlohmann::json& j, LevelList& out, bp::FieldContext& ctx);
};

class LevelManager : public bp::Component {
 public:
  static inline bp::LiveInstance<LevelManager> staticscript;

  /// The theme's levels; element n - 1 is level n.
  LevelList mg_levelDataArray;
  /// The theme the scene's levels belong to. Theme 1 is the carousel's levels: a win records
  /// their stars ("Game_LevelStars_N") and unlocks the next of them. Another theme's levels
  /// (the harbour's three, theme 2) keep stars of their own and unlock no carousel level.
  int mi_themeNumber = 1;
  /// Held for the scene; no rule reads them.
  int mi_levelSelected = 0;
  bool mb_istestLevel = false;

  LevelManager() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<LevelManager>& t);

  /// Activates the selected level's object. A level outside the list is logged and the return
  /// to the menu is queued for the start step.
  void ActivateLevel();
  /// Hands the selected level to the level controller.
  void SendLevelData();
  /// The selected level's data, or nullptr when sv_ilevelSelected is outside the list.
  LevelData* selectedLevel() const;
  /// Number of levels in the list.
  int levelCount() const { return static_cast<int>(mg_levelDataArray.size()); }
  /// The theme of the live gameplay scene's levels; 1 when there is no LevelManager.
  static int liveTheme() { return staticscript ? staticscript->mi_themeNumber : 1; }

 protected:
  void onEnable() override;
  void start() override;

 private:
  bool backToMenu_ = false;
};
