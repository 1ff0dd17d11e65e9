// Registers the level-selection screens' component types under their scene-data names.
#pragma once

namespace bp {
class TypeRegistry;
}

/// LevelSelectionManager, LevelCarousel, LevelTile, SelectedLevel,
/// HarbourLevelChooser, LevelListScroll, StaggeredEntry, LevelVideoPanel,
/// LevelVideoUnlocks, ColliderPressRelay, LevelSelectionKeys.
void registerLevelSelectionTypes(bp::TypeRegistry& types);
