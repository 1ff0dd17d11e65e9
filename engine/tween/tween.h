// The tween functions game code calls: move, scale, rotate, fade and value tweens.
//
//   // pop a badge in after 0.15 s
//   bp::tween::scaleTo(*mg_bronze, {1, 1, 1}, {.duration = 1, .delay = 0.15f,
//                                              .ease = bp::Ease::OutElastic});
//   // drop a pop-up in from 1000 units above its place
//   bp::tween::moveLocalFrom(*PopUp, {0, 1000, 0}, {.duration = 0.4f, .ease = bp::Ease::Spring,
//                                                   .axes = bp::Axes::Y});
//   // count cash up, calling ShowCashText(float) on this object every frame
//   bp::tween::value(gameObject(), 0, 925, {.duration = 0.5f, .delay = 3, .ease = bp::Ease::Linear,
//                                           .onUpdate = {.op = "ShowCashText"}});
//
// Each function starts one tween in the TweenSystem of the object's scene and returns a weak
// handle. The object passed first is the tween's object: stopAll / countRunning find tweens
// by it, and its destruction ends them. Main thread only, from any lifecycle callback.
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/tween/tween_def.h"
#include "engine/tween/tween_system.h"

namespace bp {

class Graphic;

namespace tween {

/// \name Moves (world or local position)
/// `def.axes` picks the driven coordinates: {.axes = Axes::X} pans on x only. From-tweens jump
/// to `from` at once (their driven axes), then run to where the object stood when started.
///@{
TweenHandle moveTo(GameObject& obj, const Vec3& to, const TweenDef& def = {});
TweenHandle moveLocalTo(GameObject& obj, const Vec3& to, const TweenDef& def = {});
TweenHandle moveFrom(GameObject& obj, const Vec3& from, const TweenDef& def = {});
TweenHandle moveLocalFrom(GameObject& obj, const Vec3& from, const TweenDef& def = {});
///@}

/// \name Scale (local scale)
///@{
TweenHandle scaleTo(GameObject& obj, const Vec3& to, const TweenDef& def = {});
/// Jumps to `from` at once and grows (or shrinks) back to the scale it had when started.
TweenHandle scaleFrom(GameObject& obj, const Vec3& from, const TweenDef& def = {});
///@}

/// \name Rotations
/// rotateTo turns to Euler angles in degrees, the short way round on each driven axis.
/// rotateAround turns *by* `degrees` about an axis (any length; 360 makes a full turn, and
/// with LoopType::Loop an endless spin); with PingPong it swings there and back.
///@{
TweenHandle rotateTo(GameObject& obj, const Vec3& eulerDegrees, const TweenDef& def = {});
TweenHandle rotateLocalTo(GameObject& obj, const Vec3& eulerDegrees, const TweenDef& def = {});
/// Turns about a world axis through the object's pivot.
TweenHandle rotateAround(GameObject& obj, const Vec3& axis, float degrees,
                         const TweenDef& def = {});
/// Turns about an axis of the object's own frame.
TweenHandle rotateAroundLocal(GameObject& obj, const Vec3& axis, float degrees,
                              const TweenDef& def = {});
///@}

/// \name Graphics (UI images, texts, sprite renderers)
/// The tween's object is the graphic's object; destroying the graphic ends the tween.
///@{
/// Fades the graphic's alpha to `alpha` (0..1), keeping red, green and blue.
TweenHandle fadeTo(Graphic& g, float alpha, const TweenDef& def = {});
/// Tints the graphic's colour (alpha included) to `to`.
TweenHandle colorTo(Graphic& g, const Color& to, const TweenDef& def = {});
///@}

/// \name Value tweens
/// Drive nothing themselves: they hand each value to def.onUpdate (by operation name, with a
/// float, vector or colour argument), def.onUpdateFn, and the typed `onValue`.
///@{
TweenHandle value(GameObject& owner, float from, float to, const TweenDef& def = {},
                  std::function<void(float)> onValue = {});
TweenHandle value(GameObject& owner, const Vec3& from, const Vec3& to, const TweenDef& def = {},
                  std::function<void(const Vec3&)> onValue = {});
TweenHandle value(GameObject& owner, const Color& from, const Color& to, const TweenDef& def = {},
                  std::function<void(const Color&)> onValue = {});
///@}

/// \name Stopping and counting
/// Stopping leaves values where they are and calls no completion callback. Tweens waiting for
/// their delay count as running.
///@{
/// Stops every tween of `obj`; returns how many were stopped.
int stopAll(GameObject& obj);
/// Stops every tween called `name` in `scene`; returns how many.
int stopByName(Scene& scene, std::string_view name);
/// Tweens of `obj` waiting or running. O(1).
int countRunning(const GameObject& obj);
bool isTweening(const GameObject& obj);
///@}

/// The tween system of the object's scene (created on first use).
TweenSystem& systemOf(GameObject& obj);

}  // namespace tween
}  // namespace bp
