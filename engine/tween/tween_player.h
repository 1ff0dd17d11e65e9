// TweenPlayer: a tween described in scene data, played on start or by its "Play" operation.
//
//   { "type": "TweenPlayer", "kind": "rotateAroundLocal", "axis": [0, 1, 0], "amount": 360,
//     "duration": 4, "ease": "linear", "loop": "loop" }
//   { "type": "TweenPlayer", "kind": "fade", "amount": 0.2, "ease": "easeInOutSine",
//     "loop": "pingPong", "playOnStart": false }            // a button's on-click: "Play"
//
// It tweens its own object (fade/color: the Graphic on its object). Which fields count:
//   move, moveLocal, scale, rotate, rotateLocal      "to" (vector; "axes" picks coordinates)
//   moveFrom, moveLocalFrom, scaleFrom               "from" (vector)
//   rotateAround, rotateAroundLocal                  "axis", "amount" (degrees)
//   fade                                             "amount" (alpha 0..1)
//   color                                            "color"
//   value                                            "fromValue", "amount"; calls "onUpdate"
// Playing again stops the previous run first. Disabling the component stops its tween.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween_def.h"
#include "engine/tween/tween_system.h"

namespace bp {

enum class TweenKind {
  Move,
  MoveLocal,
  MoveFrom,
  MoveLocalFrom,
  Scale,
  ScaleFrom,
  Rotate,
  RotateLocal,
  RotateAround,
  RotateAroundLocal,
  Fade,
  Color,
  Value,
};

class TweenPlayer : public Component {
 public:
  TweenKind kind = TweenKind::Scale;
  Vec3 to{1.0f};
  Vec3 from{0.0f};
  Vec3 axis{0.0f, 1.0f, 0.0f};
  float amount = 1.0f;
  float fromValue = 0.0f;
  bp::Color color;
  float duration = 1.0f;  // seconds
  float delay = 0.0f;     // seconds
  Ease ease = Ease::OutExpo;
  LoopType loop = LoopType::None;
  int loops = -1;
  Axes axes = Axes::XYZ;
  std::string tweenName;
  bool ignoreTimeScale = false;
  bool playOnStart = true;
  /// Optional callbacks: operation names called on `callbackTarget` (this object when empty).
  std::string onUpdate;
  std::string onComplete;
  GameObject* callbackTarget = nullptr;

  /// Starts (or restarts) the tween described by the fields.
  void Play();
  /// Stops it where it is.
  void Stop();
  bool isPlaying() const { return handle_.running(); }
  const TweenHandle& handle() const { return handle_; }

  static void describe(TypeBuilder<TweenPlayer>& t) {
    t.field(
         "kind", &TweenPlayer::kind,
         "what it animates: move/moveLocal to `to`, moveFrom/moveLocalFrom from `from`, scale to "
         "`to`, scaleFrom from `from`, rotate/rotateLocal to angles `to`, rotateAround(Local) by "
         "amount about axis, fade to amount, color to color, value from fromValue to amount")
        .field("to", &TweenPlayer::to, "end position (m), scale or angles (deg), by kind")
        .field("from", &TweenPlayer::from,
               "start position (m) or scale of moveFrom, moveLocalFrom and scaleFrom")
        .field("axis", &TweenPlayer::axis, "axis of rotateAround and rotateAroundLocal")
        .field("amount", &TweenPlayer::amount,
               "degrees of a rotateAround, end opacity of a fade, end number of a value")
        .field("fromValue", &TweenPlayer::fromValue, "start number of a value")
        .field("color", &TweenPlayer::color, "end colour of a color tween")
        .field("duration", &TweenPlayer::duration, unit::s, "time of one pass")
        .field("delay", &TweenPlayer::delay, unit::s,
               "wait before the first pass (not between loops)")
        .field("ease", &TweenPlayer::ease, "easing curve of each pass")
        .field(
            "loop", &TweenPlayer::loop,
            "none (once, clamp: stop at the end), loop (start over) or pingPong (there and back)")
        .field("loops", &TweenPlayer::loops,
               "passes of a loop or round trips of a pingPong; 0 or less: until stopped")
        .field("axes", &TweenPlayer::axes,
               "which axes a move or scale changes (y: only the height)")
        .field("name", &TweenPlayer::tweenName, "name other components stop or count the tween by")
        .field("ignoreTimeScale", &TweenPlayer::ignoreTimeScale,
               "runs in real time, also while the game is paused")
        .field("playOnStart", &TweenPlayer::playOnStart, "plays when the scene starts")
        .field("onUpdate", &TweenPlayer::onUpdate,
               "operation called on callbackTarget every frame of the tween; empty: none")
        .field("onComplete", &TweenPlayer::onComplete,
               "operation called on callbackTarget after the last pass; empty: none")
        .field("callbackTarget", &TweenPlayer::callbackTarget,
               "object the callbacks are called on; empty: this object")
        .op("Play", &TweenPlayer::Play)
        .op("Stop", &TweenPlayer::Stop);
  }

 protected:
  void start() override;
  void onDisable() override;

 private:
  TweenHandle handle_;
};

}  // namespace bp

BP_ENUM_NAMES(bp::TweenKind, {"move", 0}, {"moveLocal", 1}, {"moveFrom", 2}, {"moveLocalFrom", 3},
              {"scale", 4}, {"scaleFrom", 5}, {"rotate", 6}, {"rotateLocal", 7},
              {"rotateAround", 8}, {"rotateAroundLocal", 9}, {"fade", 10}, {"color", 11},
              {"value", 12});
