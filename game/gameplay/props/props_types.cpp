/*
 * Ties the prop component classes to the type names that scene data uses for them, in one function
 * that fills the registry passed in. A further prop needs its header included here and its own
 * line in that function.
 */
#include "game/gameplay/props/props_types.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "game/gameplay/props/ball_spawner.h"
#include "game/gameplay/props/barrel_controller.h"
#include "game/gameplay/props/bezier_controller.h"
#include "game/gameplay/props/break_trigger.h"
#include "game/gameplay/props/chopper_go_up.h"
#include "game/gameplay/props/conveyor_push.h"
#include "game/gameplay/props/crane_operator.h"
#include "game/gameplay/props/door_open.h"
#include "game/gameplay/props/level_lighting.h"
#include "game/gameplay/props/material_offset_change.h"
#include "game/gameplay/props/object_rotate_to.h"
#include "game/gameplay/props/plane_controller.h"
#include "game/gameplay/props/push_car.h"
#include "game/gameplay/props/rotate.h"
#include "game/gameplay/props/rotate_object.h"
#include "game/gameplay/props/sinking_bridge.h"

void registerPropTypes(bp::TypeRegistry& types) {
  types.add<DoorOpen>("DoorOpen");
  types.add<BarrelController>("BarrelController");
  types.add<PushCar>("PushCar");
  // The string is the name scene data holds, so the class can be renamed freely, but changing the
  // string would break scenes that use it.
  types.add<ConveyorPush>("CarAtLc");
  types.add<BreakTrigger>("BreakTrigger");
  types.add<CraneOperator>("CraneOperator");
  // Here too the registered name differs from the class name, and scene data depends on the
  // string.
  types.add<SinkingBridge>("ColidBridge");
  types.add<ChopperGoUp>("ChopperGoUp");
  types.add<PlaneController>("PlaneController");
  types.add<BezierController>("BezierController");
  types.add<BallSpawner>("BallSpawner");
  types.add<Rotate>("Rotate");
  types.add<ObjectRotateTo>("ObjectRotateTo");
  types.add<RotateObject>("RotateObject");
  types.add<MaterialOffsetChange>("MaterialOffsetChange");
  types.add<LevelLighting>("LevelLighting");
}
