/*
 * Turns the component's fields into a TweenDef and starts the matching tween on its own object.
 * start() and the "Play" operation both go through Play(), which reads the fields afresh, so edits
 * take effect at the next play and not in a running tween. handle_ is the one link to the running
 * tween; Stop() and onDisable() end it through that.
 */
#include "engine/tween/tween_player.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace bp {

void TweenPlayer::start() {
  if (playOnStart) Play();
}

void TweenPlayer::onDisable() {
  Stop();
}

void TweenPlayer::Play() {
  // handle_ tracks a single tween, so the old one must end before it is overwritten; otherwise
  // both would run and the first could no longer be stopped from here.
  Stop();
  TweenDef d{.duration = duration,
             .delay = delay,
             .ease = ease,
             .loop = loop,
             .loops = loops,
             .axes = axes,
             .name = tweenName,
             .ignoreTimeScale = ignoreTimeScale,
             .onUpdate = {.target = callbackTarget, .op = onUpdate},
             .onComplete = {.target = callbackTarget, .op = onComplete}};
  GameObject& o = gameObject();
  switch (kind) {
    case TweenKind::Move:
      handle_ = tween::moveTo(o, to, d);
      break;
    case TweenKind::MoveLocal:
      handle_ = tween::moveLocalTo(o, to, d);
      break;
    case TweenKind::MoveFrom:
      handle_ = tween::moveFrom(o, from, d);
      break;
    case TweenKind::MoveLocalFrom:
      handle_ = tween::moveLocalFrom(o, from, d);
      break;
    case TweenKind::Scale:
      handle_ = tween::scaleTo(o, to, d);
      break;
    case TweenKind::ScaleFrom:
      handle_ = tween::scaleFrom(o, from, d);
      break;
    case TweenKind::Rotate:
      handle_ = tween::rotateTo(o, to, d);
      break;
    case TweenKind::RotateLocal:
      handle_ = tween::rotateLocalTo(o, to, d);
      break;
    case TweenKind::RotateAround:
      handle_ = tween::rotateAround(o, axis, amount, d);
      break;
    case TweenKind::RotateAroundLocal:
      handle_ = tween::rotateAroundLocal(o, axis, amount, d);
      break;
    case TweenKind::Fade:
    case TweenKind::Color: {
      Graphic* g = o.getComponent<Graphic>();
      if (!g) {
        log::error(
            "TweenPlayer on \"{}\": kind \"{}\" needs a Graphic (Image, Text, sprite renderer) on "
            "the same object; nothing plays",
            o.path(), enumName(kind));
        // Stop() has already run, so isPlaying() is false after this early return.
        return;
      }
      handle_ =
          kind == TweenKind::Fade ? tween::fadeTo(*g, amount, d) : tween::colorTo(*g, color, d);
      break;
    }
    case TweenKind::Value:
      handle_ = tween::value(o, fromValue, amount, d);
      break;
  }
}

void TweenPlayer::Stop() {
  // Does nothing before the first play or after the tween has ended, so callers need no check.
  handle_.stop();
}

}  // namespace bp
