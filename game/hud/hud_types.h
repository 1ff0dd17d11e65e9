// Registration of the HUD's component types for scene data.
#pragma once

namespace bp {
class TypeRegistry;
}

/// Registers UIHandler, LevelWinTween, LevelFailTween, PauseUITween, DrivingControls and
/// HoldButton under those names. Call once per engine, next to the other modules'
/// registrations (after registerGameplayTypes).
void registerHudTypes(bp::TypeRegistry& types);
