/*
 * Adds eight HUD component types to the registry, each under a string equal to its class name;
 * scene data finds a type by that string, so changing one breaks scenes that use the old name.
 */
#include "game/hud/hud_types.h"

#include "engine/core/type_registry.h"
#include "game/hud/driving_controls.h"
#include "game/hud/hold_button.h"
#include "game/hud/level_fail_tween.h"
#include "game/hud/level_win_tween.h"
#include "game/hud/pause_ui_tween.h"
#include "game/hud/speed_readout.h"
#include "game/hud/steering_wheel.h"
#include "game/hud/ui_handler.h"

void registerHudTypes(bp::TypeRegistry& types) {
  types.add<UIHandler>("UIHandler");
  types.add<LevelWinTween>("LevelWinTween");
  types.add<LevelFailTween>("LevelFailTween");
  types.add<PauseUITween>("PauseUITween");
  types.add<DrivingControls>("DrivingControls");
  types.add<HoldButton>("HoldButton");
  types.add<SpeedReadout>("SpeedReadout");
  types.add<SteeringWheel>("SteeringWheel");
}
