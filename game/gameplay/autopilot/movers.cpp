/*
 * Finds the solid colliders that looping clips slide about and forecasts where their ground boxes
 * will be some seconds on. readMovers keeps pointers to the animator, track and colliders; boxesIn
 * reads the clip time and the colliders afresh on each call, so a forecast starts from the moment
 * it is asked for.
 */
#include "game/gameplay/autopilot/movers.h"

#include <cmath>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/gameplay/autopilot/level_layout.h"

namespace bp::autopilot {

std::vector<planning::OrientedBox> Mover::boxesIn(double seconds) const {
  std::vector<planning::OrientedBox> out;
  const AnimationClip& clip = *animator->clip;
  const float now = animator->clipTime();
  float then = now + static_cast<float>(seconds) * animator->speed;
  // A loop starts over at its length: from 3.5 s in a 4 s clip, 1 s ahead at speed 1 gives 4.5,
  // wrapped to 0.5.
  if (clip.length > 0.0f) then = std::fmod(then, clip.length);
  // The move from now to then, in the world: keys are local positions (offsets turned by the
  // start rotation, which a track that does not turn keeps, when relative).
  Vec3 local = sampleVector(track->position, then) - sampleVector(track->position, now);
  const Transform& t = target->transform();
  if (clip.relative) local = t.localRotation() * local;
  const Vec3 world = t.parent() ? t.parent()->rotation() * local : local;
  for (const Collider* col : colliders)
    if (auto fp = footprintOfCollider(col->gameObject(), *col)) {
      // The footprint is read where the collider stands now, so only the displacement is added;
      // the heading stays.
      fp->box.centreX_m += world.x;
      fp->box.centreZ_m += world.z;
      out.push_back(fp->box);
    }
  return out;
}

std::vector<Mover> readMovers(const GameObject& level) {
  std::vector<Mover> out;
  for (const Animator* a : level.getComponentsInChildren<Animator>(true)) {
    if (!a->clip || !a->clip->loop) continue;
    for (const AnimationTrack& track : a->clip->tracks) {
      // Rotation keys rule a track out because boxesIn shifts boxes without turning them.
      if (track.position.empty() || !track.rotation.empty()) continue;
      const GameObject* target =
          track.target.empty() ? &a->gameObject() : a->gameObject().find(track.target);
      if (!target) continue;
      Mover m{a, &track, target, {}};
      for (const Collider* col : target->getComponentsInChildren<Collider>(true))
        if (!col->isTrigger) m.colliders.push_back(col);
      if (!m.colliders.empty()) out.push_back(std::move(m));
    }
  }
  return out;
}

}  // namespace bp::autopilot
