// Animator: plays one AnimationClip on its object and the objects below it.
//
//   { "type": "Animator", "enabled": false, "clip": "anims/door_swing.json" }
//
// Enabling the animator plays its clip from the start; disabling it stops it where it stands
// (the pose stays). So a prop that "enables the animator" starts the animation, and one that
// disables it freezes it. A clip that does not loop holds its last pose once it has ended
// (ended() is then true) until the animator is enabled again.
//
// Time: the clip advances in update by the scaled frame time × `speed` (paused while the time
// scale is 0), so headless runs with fixed frames are deterministic. An object with a kinematic
// rigid body is moved with movePosition/moveRotation, so it pushes what it meets; any other
// object has its local transform set.
//
// Event keys call their operation on every component of the animator's object that has it, in
// component order, when playback passes their time (once per pass of a looping clip; an event
// at 0 s fires on the first frame). An event that no component answers is logged once per
// animator. An event may disable the animator or destroy its object: playback stops there.
// Main thread only.
#pragma once

#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {

class Transform;

class Animator : public Component {
 public:
  /// The clip played; none: the animator does nothing.
  AnimationClipRef clip;
  /// Playback rate (1 = the clip's own seconds).
  float speed = 1.0f;

  static void describe(TypeBuilder<Animator>& t) {
    t.field("clip", &Animator::clip, "animation clip played; none: the animator does nothing")
        .field("speed", &Animator::speed, "playback rate (1: the clip's own seconds)")
        .op("Play", &Animator::Play);
  }

  /// Plays the clip from its start (enables the animator if needed).
  void Play();
  /// Seconds into the clip (within one pass of a looping clip).
  float clipTime() const { return time_; }
  /// Passes completed by a looping clip.
  int loops() const { return loops_; }
  /// True once a clip that does not loop has reached its end; cleared by playing again.
  bool ended() const { return ended_; }
  /// Playing: enabled, with a clip, and not ended.
  bool playing() const { return isActiveAndEnabled() && clip && !ended_; }
  /// Jumps to `seconds` into the clip and applies that pose, firing no events.
  void seek(float seconds);

 protected:
  void onEnable() override;
  void update() override;

 private:
  struct Bound {
    const AnimationTrack* track = nullptr;
    Transform* target = nullptr;
    Vec3 startPosition{0.0f};
    Quat startRotation{1, 0, 0, 0};
    Vec3 startScale{1.0f};
  };
  void bind();
  void apply(float t);
  /// Fires the events in (from, to]; false when playback must stop (the animator went away).
  bool fire(float from, float to);

  AnimationClipRef bound_;
  std::vector<Bound> targets_;
  std::vector<bool> warned_;
  float time_ = 0.0f;
  /// Events at or before this time have fired in the current pass.
  float fired_ = -1.0f;
  int loops_ = 0;
  bool ended_ = false;
};

}  // namespace bp
