/*
 * Runs a scene's tweens: start() stores a copy of the shape and definition, and update() walks the
 * list. There advance() turns elapsed time into an eased fraction, begin() captures start values
 * once, apply() writes the value and calls the update callbacks, and finish() ends the tween and
 * calls the completion ones. Ending takes two steps: kill() marks a tween dead and corrects the
 * counts, and compact() erases it later, never while update() is looping. Handles reach their
 * tween by id through a weak token that expires with the system.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"

namespace bp {

struct TweenSystem::Tween {
  uint64_t id = 0;
  GameObject* target = nullptr;
  TweenSpec shape;
  TweenDef def;
  double elapsed = 0.0;  // seconds since the tween's first frame, delay included
  // Rotation captured by begin(); used only by Around and AroundLocal.
  Quat baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
  int64_t startFrame = 0;  // frame count when started: that frame's time is not counted
  bool begun = false;
  // Set by kill(); the entry stays in tweens_ until compact() erases it, so every walk over the
  // list has to skip dead ones.
  bool dead = false;
};

namespace {

// Completion tolerance: frame steps are floats, so 30 steps of 1/60 may sum just below 0.5.
constexpr double kEpsilon = 1e-6;

// Tests bit i of the mask: XZ is 5, binary 101, so x (0) and z (2) are on and y (1) is off.
bool axisOn(Axes axes, int i) {
  return (static_cast<uint8_t>(axes) >> i) & 1;
}

// Undriven components come from the object's current value on each call, so other code can move
// them while the tween runs. The fraction e is not clamped, so an ease that overshoots passes the
// end value.
Vec3 mixAxes(const Vec3& current, const Vec4& from, const Vec4& to, float e, Axes axes) {
  Vec3 out = current;
  for (int i = 0; i < 3; ++i)
    if (axisOn(axes, i)) out[i] = from[i] + (to[i] - from[i]) * e;
  return out;
}

Color toColor(const Vec4& v) {
  return Color{v.x, v.y, v.z, v.w};
}
Vec4 toVec4(const Color& c) {
  return Vec4(c.r, c.g, c.b, c.a);
}

bool hasOp(const GameObject& o, std::string_view op) {
  for (const auto& c : o.components())
    if (c->type() && c->type()->op(op)) return true;
  return false;
}

}  // namespace

// ---- Handles ---------------------------------------------------------------------------

bool TweenHandle::running() const {
  // The system holds the only lasting shared_ptr to the token, so lock() fails once the system is
  // destroyed and its raw pointer is not followed after that.
  auto t = token_.lock();
  return t && t->system->running(id_);
}

void TweenHandle::stop() const {
  if (auto t = token_.lock()) t->system->stop(id_);
}

// ---- System ----------------------------------------------------------------------------

TweenSystem::TweenSystem(Scene& scene)
    : scene_(scene), token_(std::make_shared<TweenHandle::Token>(TweenHandle::Token{this})) {}

// Defaulted here because destroying the unique_ptrs in tweens_ needs the complete Tween type,
// which the header only declares.
TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::start(GameObject& target, const TweenSpec& shape, const TweenDef& def) {
  auto t = std::make_unique<Tween>();
  // Ids count up from 1, so the 0 of an empty handle matches no tween.
  t->id = nextId_++;
  t->target = &target;
  t->startFrame = scene_.engine().time().frameCount;
  t->shape = shape;
  t->def = def;
  if (!(t->def.duration >= 0.0f)) t->def.duration = 0.0f;  // also catches NaN
  if (!(t->def.delay >= 0.0f)) t->def.delay = 0.0f;
  if (shape.jumpToFrom) {
    // From-tweens show their start at once, even while they wait for their delay.
    t->begun = true;
    begin(*t);
    // Fraction 0 writes the start value. Callbacks are held back: the tween is not in tweens_ yet
    // and the caller has no handle to it.
    apply(*t, 0.0f, /*callbacks=*/false);
  }
  ++live_;
  ++perObject_[&target];
  TweenHandle h(token_, t->id);
  tweens_.push_back(std::move(t));
  return h;
}

void TweenSystem::begin(Tween& t) {
  Transform& tr = t.target->transform();
  TweenSpec& s = t.shape;
  switch (s.channel) {
    case TweenChannel::Around:
      t.baseRotation = tr.rotation();
      break;
    case TweenChannel::AroundLocal:
      t.baseRotation = tr.localRotation();
      break;
    default:
      break;
  }
  // A given start value is kept; only the base rotation above still had to be read.
  if (s.hasFrom) return;
  switch (s.channel) {
    case TweenChannel::Position:
      s.from = Vec4(tr.position(), 0.0f);
      break;
    case TweenChannel::LocalPosition:
      s.from = Vec4(tr.localPosition(), 0.0f);
      break;
    case TweenChannel::Scale:
      s.from = Vec4(tr.localScale(), 0.0f);
      break;
    case TweenChannel::Rotation:
    case TweenChannel::LocalRotation: {
      Vec3 e = s.channel == TweenChannel::Rotation ? tr.eulerAngles() : tr.localEulerAngles();
      // Take the short way round from the current angles to the target on each axis, and keep
      // undriven axes where they are.
      for (int i = 0; i < 3; ++i) {
        if (axisOn(t.def.axes, i)) {
          // The target may leave the 0..360 range: from 350 to 10 the difference is 20, so the end
          // becomes 370 and the tween turns 20 degrees forward, not 340 back.
          s.to[i] = e[i] + deltaAngle(e[i], s.to[i]);
        } else {
          // Start and end are then equal, so apply() keeps writing the captured angle; unlike in
          // mixAxes(), changes made to this axis meanwhile are overwritten.
          s.to[i] = e[i];
        }
      }
      s.from = Vec4(e, 0.0f);
      break;
    }
    case TweenChannel::Alpha:
      s.from.x = s.graphic ? s.graphic->color.a : 0.0f;
      break;
    case TweenChannel::Tint:
      if (s.graphic) s.from = toVec4(s.graphic->color);
      break;
    case TweenChannel::Around:
    case TweenChannel::AroundLocal:
    case TweenChannel::Float:
    case TweenChannel::Vector:
    case TweenChannel::Colour:
      break;
  }
  s.hasFrom = true;
}

void TweenSystem::apply(Tween& t, float e, bool callbacks) {
  Transform& tr = t.target->transform();
  const TweenSpec& s = t.shape;
  const Axes axes = t.def.axes;
  Value v;
  switch (s.channel) {
    case TweenChannel::Position: {
      Vec3 p = mixAxes(tr.position(), s.from, s.to, e, axes);
      tr.setPosition(p);
      v = p;
      break;
    }
    case TweenChannel::LocalPosition: {
      Vec3 p = mixAxes(tr.localPosition(), s.from, s.to, e, axes);
      tr.setLocalPosition(p);
      v = p;
      break;
    }
    case TweenChannel::Scale: {
      Vec3 p = mixAxes(tr.localScale(), s.from, s.to, e, axes);
      tr.setLocalScale(p);
      v = p;
      break;
    }
    case TweenChannel::Rotation:
    case TweenChannel::LocalRotation: {
      Vec3 angles = Vec3(s.from) + (Vec3(s.to) - Vec3(s.from)) * e;
      if (s.channel == TweenChannel::Rotation)
        tr.setRotation(quatFromEuler(angles));
      else
        tr.setLocalRotation(quatFromEuler(angles));
      v = angles;
      break;
    }
    case TweenChannel::Around: {
      float deg = s.to.x * e;
      // Each frame turns the captured rotation by the full angle so far, so rounding does not
      // build up. The turn multiplies on the left for a world axis and on the right, below, for a
      // local one.
      tr.setRotation(angleAxis(deg, s.axis) * t.baseRotation);
      v = deg;
      break;
    }
    case TweenChannel::AroundLocal: {
      float deg = s.to.x * e;
      tr.setLocalRotation(t.baseRotation * angleAxis(deg, s.axis));
      v = deg;
      break;
    }
    case TweenChannel::Alpha:
    case TweenChannel::Float: {
      float x = s.from.x + (s.to.x - s.from.x) * e;
      if (s.channel == TweenChannel::Alpha && s.graphic) s.graphic->color.a = x;
      v = x;
      break;
    }
    case TweenChannel::Tint:
    case TweenChannel::Colour: {
      Color c = toColor(s.from + (s.to - s.from) * e);
      if (s.channel == TweenChannel::Tint && s.graphic) s.graphic->color = c;
      v = c;
      break;
    }
    case TweenChannel::Vector:
      v = Vec3(s.from + (s.to - s.from) * e);
      break;
  }
  if (!callbacks || t.dead) return;
  if (!t.def.onUpdate.empty()) callOp(t, t.def.onUpdate, v, "update");
  // The named callback may have stopped this tween, so dead is checked again before the C++ one.
  if (!t.dead && t.def.onUpdateFn) t.def.onUpdateFn(v);
}

void TweenSystem::callOp(Tween& t, OpCall& call, const Value& v, const char* what) {
  GameObject* target = call.target ? call.target : t.target;
  if (!hasOp(*target, call.op)) {
    log::error(
        "tween{}{} on \"{}\": no component of \"{}\" has an operation \"{}\"; its {} callback is "
        "dropped (declare the operation in the component's describe())",
        t.def.name.empty() ? "" : " ", t.def.name, t.target->path(), target->path(), call.op, what);
    // Clearing the name makes empty() true, so the error is logged once and not on every frame.
    call.op.clear();
    return;
  }
  target->sendMessage(call.op, v);
}

void TweenSystem::advance(Tween& t, float dt) {
  // A tween started during this frame shows its start value now and counts time from the next
  // frame; one started between frames counts the whole next frame.
  if (t.startFrame == scene_.engine().time().frameCount) dt = 0.0f;
  t.elapsed += dt;
  const TweenDef& d = t.def;
  double active = t.elapsed - d.delay;
  // Still waiting for the delay. A sum within the tolerance below it counts as reached, and the
  // next line lifts it to 0 so that passes cannot be negative.
  if (active < -kEpsilon) return;
  if (active < 0.0) active = 0.0;
  if (!t.begun) {
    t.begun = true;
    begin(t);
  }
  const double dur = d.duration;
  // Handled before the division below. Such a tween completes at its end value on this call,
  // whatever its loop settings.
  if (dur <= 0.0) {
    apply(t, 1.0f);
    finish(t);
    return;
  }
  // Passes done so far, with fraction: 1.25 s active at 0.5 s each gives 2.5. The loop modes below
  // differ only in how they map this number to a position on the curve.
  const double passes = active / dur;
  const bool endless = d.loops <= 0;
  switch (d.loop) {
    case LoopType::None:
      if (passes + kEpsilon >= 1.0) {
        // Passing 1 directly lands on the end value, whatever the curve returns there.
        apply(t, 1.0f);
        finish(t);
      } else {
        apply(t, ease(d.ease, static_cast<float>(passes)));
      }
      return;
    case LoopType::Loop: {
      if (!endless && passes + kEpsilon >= d.loops) {
        apply(t, 1.0f);
        finish(t);
        return;
      }
      double p = passes - std::floor(passes);
      apply(t, ease(d.ease, static_cast<float>(p)));
      return;
    }
    case LoopType::PingPong: {
      // A round trip is two passes, so loops = 2 ends at 4 passes, back at the start value, hence
      // the 0.
      if (!endless && passes + kEpsilon >= 2.0 * d.loops) {
        apply(t, 0.0f);
        finish(t);
        return;
      }
      double leg = std::floor(passes);
      double r = passes - leg;
      // The way back traces the same curve backwards in time.
      double p = std::fmod(leg, 2.0) == 0.0 ? r : 1.0 - r;
      apply(t, ease(d.ease, static_cast<float>(p)));
      return;
    }
  }
}

void TweenSystem::finish(Tween& t) {
  // An update callback in the last apply() may have stopped the tween; then no completion callback
  // follows.
  if (t.dead) return;
  // Killed before the callbacks run, so they see the tween as ended in running() and the counts.
  kill(t);
  if (!t.def.onComplete.empty()) {
    GameObject* target = t.def.onComplete.target ? t.def.onComplete.target : t.target;
    if (!target->destroyPending()) callOp(t, t.def.onComplete, t.def.onComplete.arg, "completion");
  }
  if (t.def.onCompleteFn) t.def.onCompleteFn();
}

// Returns early on a dead tween so that live_ and perObject_ drop once per tween. Nothing is
// erased here, so it can be called while walking tweens_.
void TweenSystem::kill(Tween& t) {
  if (t.dead) return;
  t.dead = true;
  dirty_ = true;
  --live_;
  auto it = perObject_.find(t.target);
  if (it != perObject_.end() && --it->second <= 0) perObject_.erase(it);
}

// Null callback targets mean the tween's own object, which the first test covers. The graphic is
// not tested here; componentDestroyed() handles it.
bool TweenSystem::targetsGone(const Tween& t) const {
  if (t.target->destroyPending()) return true;
  if (t.def.onUpdate.target && t.def.onUpdate.target->destroyPending()) return true;
  if (t.def.onComplete.target && t.def.onComplete.target->destroyPending()) return true;
  return false;
}

void TweenSystem::update() {
  const Time& time = scene_.engine().time();
  // While this is above 0, compact() leaves the list alone, so a stop() from a callback cannot
  // shift the entries or free the tween being advanced.
  ++updating_;
  // Index loop: callbacks may start tweens (appended, and shown this frame) or stop any.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // Stays valid when a callback starts tweens: the vector may reallocate, but each Tween has its
    // own allocation.
    Tween& t = *tweens_[i];
    if (t.dead) continue;
    if (targetsGone(t)) {
      kill(t);
      continue;
    }
    advance(t, t.def.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime);
  }
  --updating_;
  compact();
}

void TweenSystem::lateUpdate() {
  // Objects destroyed after the update are removed at the end of the frame: let go of them now.
  for (auto& t : tweens_)
    if (!t->dead && targetsGone(*t)) kill(*t);
  compact();
}

void TweenSystem::componentDestroyed(Component& c) {
  if (live_ == 0) return;
  GameObject& o = c.gameObject();
  const bool objectGoing = o.destroyPending();
  for (auto& t : tweens_) {
    if (t->dead) continue;
    // Removing a single component ends only tweens that drive it as their graphic; when the whole
    // object goes, those that target or call it end too.
    if (t->shape.graphic == &c || (objectGoing && (t->target == &o || t->def.onUpdate.target == &o ||
                                                  t->def.onComplete.target == &o)))
      kill(*t);
  }
  compact();
}

void TweenSystem::compact() {
  // During update() dirty_ stays set, so the compact() at its end does the erasing.
  if (updating_ > 0 || !dirty_) return;
  dirty_ = false;
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->dead; });
}

bool TweenSystem::running(uint64_t id) const {
  for (const auto& t : tweens_)
    if (t->id == id) return !t->dead;
  return false;
}

void TweenSystem::stop(uint64_t id) {
  for (auto& t : tweens_)
    if (t->id == id) kill(*t);
  compact();
}

int TweenSystem::stopAll(const GameObject& target) {
  int n = 0;
  // The per-object count spares the walk for objects without tweens.
  if (!perObject_.count(&target)) return 0;
  for (auto& t : tweens_)
    if (!t->dead && t->target == &target) {
      kill(*t);
      ++n;
    }
  compact();
  return n;
}

// Matches the whole name; an empty one matches tweens that were given none.
int TweenSystem::stopByName(std::string_view name) {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead && t->def.name == name) {
      kill(*t);
      ++n;
    }
  compact();
  return n;
}

int TweenSystem::stopEverything() {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->dead) {
      kill(*t);
      ++n;
    }
  compact();
  return n;
}

int TweenSystem::countRunning(const GameObject& target) const {
  auto it = perObject_.find(&target);
  return it == perObject_.end() ? 0 : it->second;
}

int TweenSystem::countByName(std::string_view name) const {
  int n = 0;
  for (const auto& t : tweens_)
    if (!t->dead && t->def.name == name) ++n;
  return n;
}

}  // namespace bp
