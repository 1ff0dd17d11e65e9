/*
 * Packs the arguments of each tween call into a TweenSpec (channel, goal, sometimes a start) and
 * hands it, with the caller's TweenDef, to the TweenSystem of the object's scene, which does the
 * running. Small builders fill the specs for transforms, while graphics and value tweens fill
 * theirs in place. Starting goes through systemOf, whereas stopping and counting merely look the
 * system up. No tween state is kept here.
 */
#include "engine/tween/tween.h"

#include "engine/core/scene.h"
#include "engine/ui/graphic.h"

namespace bp::tween {
namespace {

TweenHandle startOn(GameObject& obj, const TweenSpec& shape, const TweenDef& def) {
  return systemOf(obj).start(obj, shape, def);
}

// Sets a goal but no start, leaving hasFrom at its default. The fourth component is padding, as
// these channels carry three numbers.
TweenSpec to3(TweenChannel ch, const Vec3& to) {
  TweenSpec s;
  s.channel = ch;
  s.to = Vec4(to, 0.0f);
  return s;
}

// Runs backwards from what the caller names: `from` is the start and `now`, read from the
// transform at the call, is the goal. An object at y = 200 moved from 1000 runs 1000 to 200.
// Called while another tween is moving the object, it takes that passing position as its goal.
TweenSpec from3(TweenChannel ch, const Vec3& from, const Vec3& now) {
  TweenSpec s;
  s.channel = ch;
  s.from = Vec4(from, 0.0f);
  s.to = Vec4(now, 0.0f);
  s.hasFrom = true;
  s.jumpToFrom = true;
  return s;
}

TweenSpec around(TweenChannel ch, const Vec3& axis, float degrees) {
  TweenSpec s;
  s.channel = ch;
  // Normalizing a zero vector would divide by zero, so such an axis becomes +Y. Scaling to unit
  // length keeps the axis length out of the angle: (0, 0, 5) turns like (0, 0, 1).
  s.axis = glm::length(axis) > 0.0f ? glm::normalize(axis) : Vec3(0.0f, 1.0f, 0.0f);
  s.from = Vec4(0.0f);
  // The angle travels alone in x, counted from 0 rather than from the present rotation, so 360
  // stays a full turn instead of shrinking to no turn at all.
  s.to = Vec4(degrees, 0.0f, 0.0f, 0.0f);
  s.hasFrom = true;
  return s;
}

}  // namespace

TweenSystem& systemOf(GameObject& obj) {
  return obj.scene().system<TweenSystem>();
}

TweenHandle moveTo(GameObject& obj, const Vec3& to, const TweenDef& def) {
  return startOn(obj, to3(TweenChannel::Position, to), def);
}
TweenHandle moveLocalTo(GameObject& obj, const Vec3& to, const TweenDef& def) {
  return startOn(obj, to3(TweenChannel::LocalPosition, to), def);
}
TweenHandle moveFrom(GameObject& obj, const Vec3& from, const TweenDef& def) {
  // The position read here must be in the same space as the channel, world with world; the local
  // variant pairs LocalPosition with localPosition() likewise.
  return startOn(obj, from3(TweenChannel::Position, from, obj.transform().position()), def);
}
TweenHandle moveLocalFrom(GameObject& obj, const Vec3& from, const TweenDef& def) {
  return startOn(obj, from3(TweenChannel::LocalPosition, from, obj.transform().localPosition()),
                 def);
}

TweenHandle scaleTo(GameObject& obj, const Vec3& to, const TweenDef& def) {
  return startOn(obj, to3(TweenChannel::Scale, to), def);
}
TweenHandle scaleFrom(GameObject& obj, const Vec3& from, const TweenDef& def) {
  return startOn(obj, from3(TweenChannel::Scale, from, obj.transform().localScale()), def);
}

TweenHandle rotateTo(GameObject& obj, const Vec3& eulerDegrees, const TweenDef& def) {
  return startOn(obj, to3(TweenChannel::Rotation, eulerDegrees), def);
}
TweenHandle rotateLocalTo(GameObject& obj, const Vec3& eulerDegrees, const TweenDef& def) {
  return startOn(obj, to3(TweenChannel::LocalRotation, eulerDegrees), def);
}
TweenHandle rotateAround(GameObject& obj, const Vec3& axis, float degrees, const TweenDef& def) {
  return startOn(obj, around(TweenChannel::Around, axis, degrees), def);
}
TweenHandle rotateAroundLocal(GameObject& obj, const Vec3& axis, float degrees,
                              const TweenDef& def) {
  return startOn(obj, around(TweenChannel::AroundLocal, axis, degrees), def);
}

// Starts on the graphic's own object, so stopAll on that object reaches the fade too. The spec
// holds a plain pointer to the graphic, and alpha uses just the x component.
TweenHandle fadeTo(Graphic& g, float alpha, const TweenDef& def) {
  TweenSpec s;
  s.channel = TweenChannel::Alpha;
  s.to.x = alpha;
  s.graphic = &g;
  return startOn(g.gameObject(), s, def);
}
TweenHandle colorTo(Graphic& g, const Color& to, const TweenDef& def) {
  TweenSpec s;
  s.channel = TweenChannel::Tint;
  s.to = Vec4(to.r, to.g, to.b, to.a);
  s.graphic = &g;
  return startOn(g.gameObject(), s, def);
}

TweenHandle value(GameObject& owner, float from, float to, const TweenDef& def,
                  std::function<void(float)> onValue) {
  TweenSpec s;
  s.channel = TweenChannel::Float;
  s.from.x = from;
  s.to.x = to;
  s.hasFrom = true;
  // With no typed callback the caller's def goes through as it is; otherwise a copy is changed,
  // because def is const and may be reused for other tweens.
  if (!onValue) return startOn(owner, s, def);
  TweenDef d = def;
  // Chains rather than replaces: a function already in def.onUpdateFn is captured and runs first
  // on each update, then the typed one.
  d.onUpdateFn = [prev = def.onUpdateFn, fn = std::move(onValue)](const Value& v) {
    if (prev) prev(v);
    // std::get throws if the value holds another type, so the channel set above and the type asked
    // for here must be changed together.
    fn(std::get<float>(v));
  };
  return startOn(owner, s, d);
}

// Same chaining as the float overload, with Vec3 values on the Vector channel.
TweenHandle value(GameObject& owner, const Vec3& from, const Vec3& to, const TweenDef& def,
                  std::function<void(const Vec3&)> onValue) {
  TweenSpec s;
  s.channel = TweenChannel::Vector;
  s.from = Vec4(from, 0.0f);
  s.to = Vec4(to, 0.0f);
  s.hasFrom = true;
  if (!onValue) return startOn(owner, s, def);
  TweenDef d = def;
  d.onUpdateFn = [prev = def.onUpdateFn, fn = std::move(onValue)](const Value& v) {
    if (prev) prev(v);
    fn(std::get<Vec3>(v));
  };
  return startOn(owner, s, d);
}

TweenHandle value(GameObject& owner, const Color& from, const Color& to, const TweenDef& def,
                  std::function<void(const Color&)> onValue) {
  TweenSpec s;
  s.channel = TweenChannel::Colour;
  // Colour components are stored in r, g, b, a order in both ends, so that each one blends with
  // its own counterpart.
  s.from = Vec4(from.r, from.g, from.b, from.a);
  s.to = Vec4(to.r, to.g, to.b, to.a);
  s.hasFrom = true;
  if (!onValue) return startOn(owner, s, def);
  TweenDef d = def;
  d.onUpdateFn = [prev = def.onUpdateFn, fn = std::move(onValue)](const Value& v) {
    if (prev) prev(v);
    fn(std::get<Color>(v));
  };
  return startOn(owner, s, d);
}

// Uses findSystem, not systemOf, so asking to stop tweens in a scene that has no tween system does
// not create one; the answer is then 0. The two functions below do the same.
int stopAll(GameObject& obj) {
  TweenSystem* s = obj.scene().findSystem<TweenSystem>();
  return s ? s->stopAll(obj) : 0;
}

int stopByName(Scene& scene, std::string_view name) {
  TweenSystem* s = scene.findSystem<TweenSystem>();
  return s ? s->stopByName(name) : 0;
}

int countRunning(const GameObject& obj) {
  TweenSystem* s = obj.scene().findSystem<TweenSystem>();
  return s ? s->countRunning(obj) : 0;
}

bool isTweening(const GameObject& obj) {
  return countRunning(obj) > 0;
}

}  // namespace bp::tween
