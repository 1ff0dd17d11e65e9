/*
 * Drives a clip over a set of bound transforms. Binding resolves each track's target once and
 * captures its starting pose, which relative clips build on. Each update moves the clock, applies
 * the pose, then fires the events in the interval just passed, so handlers run after the pose has
 * been applied. The time up to which events have fired is kept apart from the clock, and -1 there
 * lets an event at 0 s fire.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"

namespace bp {

void Animator::Play() {
  if (!enabled()) {
    setEnabled(true);  // onEnable starts the clip over
    return;
  }
  onEnable();
}

void Animator::onEnable() {
  time_ = 0.0f;
  fired_ = -1.0f;
  loops_ = 0;
  ended_ = false;
  if (!clip) return;
  // Rebinding only for a different clip keeps the first start pose, so replaying a relative clip
  // does not add its motion up.
  if (bound_ != clip) bind();
  apply(0.0f);
}

void Animator::bind() {
  bound_ = clip;
  targets_.clear();
  warned_.assign(clip ? clip->events.size() : 0, false);
  if (!clip) return;
  for (const AnimationTrack& track : clip->tracks) {
    GameObject* o = track.target.empty() ? &gameObject() : gameObject().find(track.target);
    if (!o) {
      log::error("Animator on \"{}\": clip \"{}\" animates \"{}\", which is not below it",
                 gameObject().path(), clip->source, track.target);
      continue;
    }
    Transform& t = o->transform();
    targets_.push_back({&track, &t, t.localPosition(), t.localRotation(), t.localScale()});
  }
}

void Animator::seek(float seconds) {
  if (!clip) return;
  if (bound_ != clip) bind();
  time_ = std::clamp(seconds, 0.0f, clip->length);
  // Treats events up to and including this time as fired, so playback resumes just after them.
  fired_ = time_;
  apply(time_);
}

void Animator::apply(float t) {
  const bool relative = clip->relative;
  for (const Bound& b : targets_) {
    const AnimationTrack& track = *b.track;
    Transform& tr = *b.target;
    // A channel without keys keeps its current value.
    Vec3 p = tr.localPosition();
    Quat q = tr.localRotation();
    if (!track.position.empty()) {
      const Vec3 key = sampleVector(track.position, t);
      p = relative ? b.startPosition + b.startRotation * key : key;
    }
    if (!track.rotation.empty()) {
      const Quat key = sampleRotation(track.rotation, t);
      q = relative ? b.startRotation * key : key;
    }
    if (!track.scale.empty()) {
      const Vec3 key = sampleVector(track.scale, t);
      // Relative scale multiplies: start 2 and key 1.5 give 3.
      tr.setLocalScale(relative ? b.startScale * key : key);
    }
    if (track.position.empty() && track.rotation.empty()) continue;
    RigidBody* body = tr.gameObject().getComponent<RigidBody>();
    if (body && body->isKinematic && body->isActiveAndEnabled()) {
      // The body reaches the pose at the next physics step, moving what it meets.
      const Transform* parent = tr.parent();
      if (!track.position.empty()) body->movePosition(parent ? parent->transformPoint(p) : p);
      if (!track.rotation.empty()) body->moveRotation(parent ? parent->rotation() * q : q);
      continue;
    }
    tr.setLocalPosition(p);
    tr.setLocalRotation(q);
  }
}

bool Animator::fire(float from, float to) {
  fired_ = to;
  const auto& events = clip->events;
  for (size_t i = 0; i < events.size(); ++i) {
    const AnimationEvent& e = events[i];
    // Half-open interval: going from 0.5 to 0.6, an event at 0.6 fires now and not again next
    // frame.
    if (e.time <= from || e.time > to) continue;
    // Collected first, so no handler runs while the component list is being walked.
    std::vector<Component*> takers;
    for (const auto& c : gameObject().components())
      if (c->type() && c->type()->op(e.call)) takers.push_back(c.get());
    if (takers.empty()) {
      if (!warned_[i]) {
        warned_[i] = true;
        log::error(
            "Animator on \"{}\": clip \"{}\" calls \"{}\" at {} s, which no component of "
            "the object has",
            gameObject().path(), clip->source, e.call, e.time);
      }
      continue;
    }
    for (Component* c : takers)
      c->call(e.call, e.arg);
    if (!isActiveAndEnabled() || gameObject().destroyPending() || bound_ != clip) return false;
  }
  return true;
}

void Animator::update() {
  if (!clip || ended_) return;
  if (bound_ != clip) bind();
  const float length = clip->length;
  float t = time_ + time().deltaTime * std::max(0.0f, speed);
  if (clip->loop) {
    // With length 2, 1.9 plus 0.3 gives 2.2: this fires (1.9, 2], then the code below fires (-1,
    // 0.2], including events at 0.
    while (t >= length) {
      apply(length);
      if (!fire(fired_, length)) return;
      t -= length;
      ++loops_;
      fired_ = -1.0f;
    }
    time_ = t;
    apply(t);
    fire(fired_, t);
    return;
  }
  if (t >= length) {
    t = length;
    // Set before firing, so a handler that calls Play can clear it.
    ended_ = true;
  }
  time_ = t;
  apply(t);
  fire(fired_, t);
}

}  // namespace bp
