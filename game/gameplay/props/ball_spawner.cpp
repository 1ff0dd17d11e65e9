/*
 * Replaces a ball once by a timed routine. start checks that a copy can be made and records the
 * position; respawn then instantiates the prefab and later removes the original, so both balls
 * exist for a while.
 */
#include "game/gameplay/props/ball_spawner.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

void BallSpawner::start() {
  if (!ball) {
    bp::log::error("BallSpawner on \"{}\": no ball", gameObject().path());
    return;
  }
  if (ball->prefab.empty()) {
    bp::log::error(
        "BallSpawner on \"{}\": ball \"{}\" is not placed from a prefab, so it cannot "
        "be copied",
        gameObject().path(), ball->path());
    return;
  }
  ballPosition = ball->transform().position();
  startRoutine(respawn());
}

bp::Routine BallSpawner::respawn() {
  co_await bp::WaitForSeconds{kRespawnAfter};
  bp::GameObject* first = ball;
  // The ball may have been destroyed during the wait, and its prefab, parent, name and scale are
  // all read from it below.
  if (!scene().alive(first)) co_return;
  try {
    bp::GameObject& made =
        bp::SceneLoader(engine()).instantiate(scene(), first->prefab, first->parent());
    made.setName(first->name());
    made.transform().setLocalScale(first->transform().localScale());
    // The recorded place is used because the ball may have rolled away since; the quaternion is
    // the identity.
    made.transform().setPositionAndRotation(ballPosition, bp::Quat(1, 0, 0, 0));
    copy_ = &made;
  } catch (const bp::SceneError& e) {
    bp::log::error("BallSpawner on \"{}\": {}", gameObject().path(), e.what());
    co_return;
  }
  co_await bp::WaitForSeconds{kRemoveAfter};
  if (scene().alive(first) && !first->destroyPending()) scene().destroy(*first);
}
