/*
 * Adds the component types of the level screens to the registry it is given, each under a text
 * name equal to its class name.
 */
#include "game/levels/levels_types.h"

#include "engine/core/type_registry.h"
#include "game/levels/collider_press.h"
#include "game/levels/dummy_level_selection.h"
#include "game/levels/example_3d_object_character.h"
#include "game/levels/level_selection_keys.h"
#include "game/levels/level_selection_manager.h"
#include "game/levels/level_stars_image.h"
#include "game/levels/level_tile.h"
#include "game/levels/ls_content_position.h"
#include "game/levels/selected_level.h"
#include "game/levels/trackstweener.h"
#include "game/levels/watch_video_ls.h"

// The strings are independent of the C++ identifiers: renaming a class leaves its registered name
// unchanged until the string is edited too. Each type is added once, and each needs its full
// definition from the includes above.
void registerLevelSelectionTypes(bp::TypeRegistry& types) {
  types.add<LevelSelectionManager>("LevelSelectionManager");
  types.add<Example3DObjectCharacter>("Example3DObjectCharacter");
  types.add<LevelTile>("LevelTile");
  types.add<LevelStarsImage>("LevelStarsImage");
  types.add<SelectedLevel>("SelectedLevel");
  types.add<DummyLevelSelection>("DummyLevelSelection");
  types.add<LsContentPosition>("LsContentPosition");
  types.add<Trackstweener>("Trackstweener");
  types.add<WatchVideoLS>("WatchVideoLS");
  types.add<WatchVideoLSHandlerNew>("WatchVideoLSHandlerNew");
  types.add<ColliderPressRelay>("ColliderPressRelay");
  types.add<LevelSelectionKeys>("LevelSelectionKeys");
}
