// Registration of the level-play component types for scene data.
#pragma once

namespace bp {
class TypeRegistry;
}

/// Registers GameManager, LevelManager, LevelData, LevelComplete, LevelFail, PlayerManager,
/// CollisionTriggerHandler, PathIndicator, PathIndicatorTrigger, ResetCarPos, SavePoint,
/// SavePointHandler, AiDestroyer, PreFailOffer, GearTogglesUI and TutorialHandler under those
/// names. Call once per engine, next to the other modules' registrations.
void registerGameplayTypes(bp::TypeRegistry& types);
