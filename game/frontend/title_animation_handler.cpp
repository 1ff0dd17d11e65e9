/*
 * Fills the title's word images one after another as a chain of tweens, where the completion
 * callback of one word starts the next, so a caller needs to start only the first. The links share
 * one helper, which receives the word's update method and the following link as member pointers.
 * The chain ends in an empty method, or earlier at a word object that is not set.
 */
#include "game/frontend/title_animation_handler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace {

// Accepts a null object, so start can look up words that were never set in the scene.
bp::Image* imageOf(bp::GameObject* o) {
  return o ? o->getComponent<bp::Image>() : nullptr;
}

// A null image is skipped without ending the tween: a word object that has no Image still takes
// its fill time, and the next word follows.
void setFill(bp::Image* img, float v) {
  if (img) img->setFillAmount(v);
}

}  // namespace

void TitleAnimationHandler::describe(bp::TypeBuilder<TitleAnimationHandler>& t) {
  t.field("mg_titleWord1", &TitleAnimationHandler::mg_titleWord1,
          "first title word filled in (its image fills from the left)")
      .field("mg_titleWord2", &TitleAnimationHandler::mg_titleWord2,
             "second title word, filled after the first")
      .field("mg_titleWord3", &TitleAnimationHandler::mg_titleWord3,
             "third title word, filled after the second")
      .field("mg_titleWord4", &TitleAnimationHandler::mg_titleWord4, "held for the scene; not used")
      .op("TitleWord1Call", &TitleAnimationHandler::TitleWord1Call)
      .op("TitleWord2Call", &TitleAnimationHandler::TitleWord2Call)
      .op("TitleWord3Call", &TitleAnimationHandler::TitleWord3Call)
      .op("TitleWord4", &TitleAnimationHandler::TitleWord4)
      .op("TitleWord1Fill", &TitleAnimationHandler::TitleWord1Fill)
      .op("TitleWord2Fill", &TitleAnimationHandler::TitleWord2Fill)
      .op("TitleWord3Fill", &TitleAnimationHandler::TitleWord3Fill);
}

void TitleAnimationHandler::start() {
  mImg_titleWord1 = imageOf(mg_titleWord1);
  mImg_titleWord2 = imageOf(mg_titleWord2);
  mImg_titleWord3 = imageOf(mg_titleWord3);
}

void TitleAnimationHandler::fill(bp::GameObject* word, float delay,
                                 void (TitleAnimationHandler::*update)(float),
                                 void (TitleAnimationHandler::*next)()) {
  // Returning here means `next` is never called, so the words after a missing one are not filled
  // either.
  if (!word) {
    bp::log::warn("TitleAnimationHandler on \"{}\": a title word is not set; the reveal stops",
                  gameObject().path());
    return;
  }
  bp::tween::value(*word, 0.0f, 1.0f,
                   {.duration = kFillTime,
                    .delay = delay,
                    .ease = bp::Ease::Linear,
                    .onCompleteFn = guard([this, next] { (this->*next)(); })},
                   guard([this, update](float value) { (this->*update)(value); }));
}

void TitleAnimationHandler::TitleWord1Call() {
  fill(mg_titleWord1, kWord1Delay, &TitleAnimationHandler::TitleWord1Fill,
       &TitleAnimationHandler::TitleWord2Call);
}
void TitleAnimationHandler::TitleWord2Call() {
  // No delay of its own: the fill begins as soon as word 1 reports completion.
  fill(mg_titleWord2, 0.0f, &TitleAnimationHandler::TitleWord2Fill,
       &TitleAnimationHandler::TitleWord3Call);
}
void TitleAnimationHandler::TitleWord3Call() {
  fill(mg_titleWord3, kWord3Delay, &TitleAnimationHandler::TitleWord3Fill,
       &TitleAnimationHandler::TitleWord4);
}
// Falls back to a fresh lookup when the cached image is empty, so the reveal also works if it is
// started before start() has run. The other two fills do the same.
void TitleAnimationHandler::TitleWord1Fill(float value) {
  setFill(mImg_titleWord1 ? mImg_titleWord1 : imageOf(mg_titleWord1), value);
}
void TitleAnimationHandler::TitleWord2Fill(float value) {
  setFill(mImg_titleWord2 ? mImg_titleWord2 : imageOf(mg_titleWord2), value);
}
void TitleAnimationHandler::TitleWord3Fill(float value) {
  setFill(mImg_titleWord3 ? mImg_titleWord3 : imageOf(mg_titleWord3), value);
}
