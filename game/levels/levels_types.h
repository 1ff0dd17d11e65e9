// Registers the level-selection screens' component types under their scene-data names.
#pragma once

namespace bp {
class TypeRegistry;
}

/// LevelSelectionManager, Example3DObjectCharacter, LevelTile, SelectedLevel,
/// DummyLevelSelection, LsContentPosition, Trackstweener, WatchVideoLS,
/// WatchVideoLSHandlerNew, ColliderPressRelay, LevelSelectionKeys.
void registerLevelSelectionTypes(bp::TypeRegistry& types);
