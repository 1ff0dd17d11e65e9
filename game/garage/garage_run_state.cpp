/*
 * Returns the engine's existing state object, or on first use creates one and gives it to the
 * engine to own.
 */
#include "game/garage/garage_run_state.h"

#include <memory>

#include "engine/core/component.h"
#include "engine/core/engine.h"

GarageRunState& GarageRunState::of(bp::Engine& engine) {
  if (GarageRunState* state = engine.service<GarageRunState>()) return *state;
  return engine.own(std::make_unique<GarageRunState>());
}

GarageRunState& GarageRunState::of(const bp::Component& component) {
  return of(component.engine());
}
