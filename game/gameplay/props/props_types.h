// Registration of the level props' component types for scene data.
#pragma once

namespace bp {
class TypeRegistry;
}

/// Registers DoorOpen, BarrelController, PushCar, ConveyorPush, BreakTrigger, CraneOperator,
/// SinkingBridge, ChopperGoUp, PlaneController, BezierController, BallSpawner, Rotate,
/// ObjectRotateTo, RotateObject, MaterialOffsetChange and LevelLighting.
void registerPropTypes(bp::TypeRegistry& types);
