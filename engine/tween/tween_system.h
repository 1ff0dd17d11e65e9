// TweenSystem: the per-scene runner of tweens (timed interpolations of transforms, graphic
// colours and plain values).
//
// One per scene, created on first use by scene.system<TweenSystem>(); game code normally
// starts tweens through the free functions of tween.h, which find the system of the object's
// scene. The system advances every tween once per frame in its update hook, after the
// components' updates and routines and before late updates. Tweens are owned by the system
// and die with the scene; handles are weak and safe to keep past that.
//
// Timing: a tween started during a frame (in an update, a routine, a callback) shows its start
// value in that frame and counts time from the next one; a tween started between frames counts
// the whole next frame, so a 0.5 s tween started before engine.advance(0.5) has just completed.
// Start values are read when the delay is over (so two tweens chained by delays on the same
// object follow each other); from-tweens jump to their "from" value as they are started.
// A tween whose object (or graphic, or callback target) is destroyed ends quietly.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/tween/tween_def.h"

namespace bp {

class Graphic;
class TweenSystem;

/// Weak reference to a started tween. Empty handles (and handles of ended tweens) are inert.
class TweenHandle {
 public:
  TweenHandle() = default;
  /// True while the tween is waiting for its delay or running.
  bool running() const;
  /// Ends the tween where it is, without its completion callbacks.
  void stop() const;
  /// Unique id of the tween within its scene (0 for an empty handle).
  uint64_t id() const { return id_; }
  explicit operator bool() const { return running(); }

 private:
  friend class TweenSystem;
  struct Token {
    TweenSystem* system;
  };
  TweenHandle(std::weak_ptr<Token> t, uint64_t id) : token_(std::move(t)), id_(id) {}
  std::weak_ptr<Token> token_;
  uint64_t id_ = 0;
};

/// What a tween drives. Internal to the tween module but visible for tween.cpp.
enum class TweenChannel : uint8_t {
  Position,       ///< world position (Vec3)
  LocalPosition,  ///< local position (Vec3)
  Scale,          ///< local scale (Vec3)
  Rotation,       ///< world Euler angles (Vec3, degrees)
  LocalRotation,  ///< local Euler angles (Vec3, degrees)
  Around,         ///< degrees about a world axis (float)
  AroundLocal,    ///< degrees about a local axis (float)
  Alpha,          ///< graphic alpha (float)
  Tint,           ///< graphic colour (Color)
  Float,          ///< plain value (float)
  Vector,         ///< plain value (Vec3)
  Colour,         ///< plain value (Color)
};

/// A tween as the system stores it; built by tween.h's functions.
struct TweenSpec {
  TweenChannel channel = TweenChannel::Float;
  /// Start value; read from the object when the delay ends unless `hasFrom`.
  Vec4 from{0.0f};
  Vec4 to{0.0f};
  bool hasFrom = false;
  /// From-tweens: `to` is the object's value at start and `from` is applied at once.
  bool jumpToFrom = false;
  /// Axis of Around / AroundLocal.
  Vec3 axis{0.0f, 1.0f, 0.0f};
  Graphic* graphic = nullptr;
};

class TweenSystem : public SceneSystem {
 public:
  explicit TweenSystem(Scene& scene);
  ~TweenSystem() override;

  Scene& scene() const { return scene_; }

  /// Starts a tween on `target` (which must belong to this system's scene or the keep-alive
  /// scene). Invalid durations are clamped to 0: such a tween completes in its first frame.
  TweenHandle start(GameObject& target, const TweenSpec& shape, const TweenDef& def);

  /// \name Stopping and counting
  /// Stopped tweens stay where they are and call no completion callback. Waiting (delayed)
  /// tweens count as running. Cost: O(number of tweens) for names, O(1) for counts by object.
  ///@{
  /// Stops every tween of `target`; returns how many.
  int stopAll(const GameObject& target);
  /// Stops every tween named `name`; returns how many.
  int stopByName(std::string_view name);
  /// Stops every tween of the scene.
  int stopEverything();
  int countRunning(const GameObject& target) const;
  int countByName(std::string_view name) const;
  /// Tweens waiting or running in the scene.
  int countRunning() const { return live_; }
  ///@}

  bool running(uint64_t id) const;
  void stop(uint64_t id);

  void update() override;
  void lateUpdate() override;
  void componentDestroyed(Component& c) override;

 private:
  struct Tween;
  void advance(Tween& t, float dt);
  void begin(Tween& t);
  void apply(Tween& t, float eased, bool callbacks = true);
  void finish(Tween& t);
  void kill(Tween& t);
  bool targetsGone(const Tween& t) const;
  void callOp(Tween& t, OpCall& call, const Value& v, const char* what);
  void compact();

  Scene& scene_;
  std::shared_ptr<TweenHandle::Token> token_;
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::unordered_map<const GameObject*, int> perObject_;
  uint64_t nextId_ = 1;
  int live_ = 0;
  int updating_ = 0;
  bool dirty_ = false;
};

}  // namespace bp
