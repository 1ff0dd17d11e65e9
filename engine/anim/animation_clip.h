// AnimationClip: keyframes of position, rotation and scale for an object and the objects below
// it, and event keys that call an operation by name, stored as scene data. An Animator plays
// one (animator.h); a clip is plain data and may be shared.
//
// In scene data a clip is given inline or as the name of a clip file under the asset folder:
//
//   "clip": "anims/door_swing.json"
//   "clip": { "loop": false, "relative": true,
//             "tracks": [ { "target": "",     "rotation": [[0, 0, 0, 0], [1.2, 0, -95, 0]] },
//                         { "target": "Arm",  "position": [[0, 0, 0, 0], [0.5, 0, 0, 2]] } ],
//             "events": [ { "time": 1.2, "call": "AnimFalse" } ] }
//
// A key is [time, x, y, z]: seconds from the clip's start and a local position (metres), local
// Euler angles (degrees) or a local scale. Keys of a track are in time order; between two keys
// the pose is interpolated linearly (rotations along the shorter arc), before the first and after
// the last key it holds. A track's "target" is a path below the animated object ("" is the
// object itself). "relative": keys are offsets from the pose each target had when the animator
// first played (position in the parent's frame turned by that start rotation, rotation after
// it, scale as a factor), so one clip serves objects placed anywhere. The clip's length is its
// "length" or else its last key's time, event keys included.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"

namespace bp {

struct VectorKey {
  /// Seconds from the clip's start.
  float time = 0.0f;
  Vec3 value{0.0f};
};

struct AnimationTrack {
  /// Path of the animated object below the animator's object; empty: the object itself.
  std::string target;
  std::vector<VectorKey> position;  ///< local position, metres
  std::vector<VectorKey> rotation;  ///< local Euler angles, degrees
  std::vector<VectorKey> scale;     ///< local scale
};

struct AnimationEvent {
  /// Seconds from the clip's start.
  float time = 0.0f;
  /// Operation called on every component of the animator's object that has it.
  std::string call;
  /// Its argument; none when empty.
  Value arg;
};

struct AnimationClip {
  std::vector<AnimationTrack> tracks;
  /// In time order.
  std::vector<AnimationEvent> events;
  /// Seconds; at least the last key's time.
  float length = 0.0f;
  /// Starts over at the end (events fire again on every pass); else holds the last pose.
  bool loop = false;
  /// Keys are offsets from each target's start pose (see the top of this file).
  bool relative = false;
  /// Where the clip came from (a file name or "inline"), for messages.
  std::string source;

  bool empty() const { return tracks.empty() && events.empty(); }

  /// Reads a clip from its JSON form. Returns an error text naming the track, channel and key,
  /// or empty. Checks the key order and finishes the length.
  static std::string fromJson(const nlohmann::json& j, AnimationClip& out);
};

/// Interpolated value of `keys` at `t` seconds (holds before the first and after the last key).
/// O(log keys). `keys` must not be empty.
Vec3 sampleVector(const std::vector<VectorKey>& keys, float t);
/// Interpolated rotation of Euler keys at `t` (spherical, along the shorter arc).
Quat sampleRotation(const std::vector<VectorKey>& keys, float t);

/// A clip shared by the animators that use it (files are read once per load).
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

template <>
struct FieldCodec<AnimationClipRef> {
  static std::string read(const nlohmann::json& j, AnimationClipRef& out, FieldContext& ctx);
};
template <>
struct FieldText<AnimationClipRef> {
  static std::string kind(const TypeRegistry&) { return "clip (file or inline {tracks, events})"; }
  static std::string text(const AnimationClipRef& c) {
    return c ? "\"" + c->source + "\"" : "none";
  }
};

}  // namespace bp
