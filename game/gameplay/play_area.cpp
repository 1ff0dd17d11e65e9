/*
 * Watches each frame whether the car, and its trailer if there is one, is still within the level's
 * box, and asks the controller to put it back when it is not. It acts only during Gameplay and
 * Tutorial.
 */
#include "game/gameplay/play_area.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/core/static_variables.h"
#include "game/gameplay/game_manager.h"

void PlayArea::describe(bp::TypeBuilder<PlayArea>& t) {
  t.field("mv_size", &PlayArea::mv_size, bp::unit::m,
          "the playable box around the object (x, z on the ground, y up); a car that leaves it "
          "is put back on the course");
}

bool PlayArea::contains(const bp::Vec3& p) const {
  // Testing in the object's own space lets the box turn with it. A side of 94 gives a half of 47,
  // so a local x of -47 is still inside.
  const bp::Vec3 local = transform().inverseTransformPoint(p);
  const bp::Vec3 half = mv_size * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

std::string PlayArea::problem() const {
  const bp::Vec3 s = mv_size;
  for (int axis = 0; axis < 3; ++axis)
    if (!std::isfinite(s[axis]) || s[axis] <= 0.0f)
      return fmt::format(
          "play area \"{}\": field \"mv_size\" is [{}, {}, {}] (every side must be a positive "
          "number of metres)",
          gameObject().path(), s.x, s.y, s.z);
  return {};
}

void PlayArea::update() {
  GameManager* gm = GameManager::staticscript.get();
  if (!gm) return;
  const e_GameState state = StaticVariables::of(*this).enum_GameState;
  if (state != e_GameState::Gameplay && state != e_GameState::Tutorial) return;
  bp::GameObject* car = gm->currentCar();
  if (!car || !car->activeInHierarchy()) return;
  bool inside = contains(car->transform().position());
  // The trailer is tested only if the car is inside; either one being out is enough.
  if (bp::RigidBody* trailer = gm->currentTrailerBody;
      inside && trailer && trailer->gameObject().activeInHierarchy())
    inside = contains(trailer->transform().position());
  if (!inside) gm->PutCarBack(*this);
}
