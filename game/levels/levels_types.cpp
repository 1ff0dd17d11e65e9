/*
 * Binds the level-selection component classes to the names scene data uses for them, so the type
 * registry can find the class behind a name.
 */
#include "game/levels/levels_types.h"

#include "engine/core/type_registry.h"
#include "game/levels/collider_press.h"
#include "game/levels/harbour_level_chooser.h"
#include "game/levels/level_carousel.h"
#include "game/levels/level_list_scroll.h"
#include "game/levels/level_selection_keys.h"
#include "game/levels/level_selection_manager.h"
#include "game/levels/level_stars_image.h"
#include "game/levels/level_tile.h"
#include "game/levels/level_video_panel.h"
#include "game/levels/selected_level.h"
#include "game/levels/staggered_entry.h"

// The string is what scene data carries and the template argument is the class in code, and the
// two may differ: "DummyLevelSelection" stands for HarbourLevelChooser. Renaming a class leaves
// scenes working; changing a string cuts off scenes that still carry it.
void registerLevelSelectionTypes(bp::TypeRegistry& types) {
  types.add<LevelSelectionManager>("LevelSelectionManager");
  types.add<LevelCarousel>("Example3DObjectCharacter");
  types.add<LevelTile>("LevelTile");
  types.add<LevelStarsImage>("LevelStarsImage");
  types.add<SelectedLevel>("SelectedLevel");
  types.add<HarbourLevelChooser>("DummyLevelSelection");
  types.add<LevelListScroll>("LsContentPosition");
  types.add<StaggeredEntry>("Trackstweener");
  types.add<LevelVideoPanel>("WatchVideoLS");
  types.add<LevelVideoUnlocks>("WatchVideoLSHandlerNew");
  types.add<ColliderPressRelay>("ColliderPressRelay");
  types.add<LevelSelectionKeys>("LevelSelectionKeys");
}
