/*
 * Plays a screen's entry by tweening the listed elements from an offset or from zero scale back to
 * their resting place. An enable blocks taps on the Test images, schedules their return, then
 * passes the elements through reset before starting their tweens, so homes_ holds the resting
 * places that repeated entries share.
 */
#include "game/levels/staggered_entry.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

void StaggeredEntry::describe(bp::TypeBuilder<StaggeredEntry>& t) {
  t.field("movefrom_obj", &StaggeredEntry::movefrom_obj,
          "elements that drop in from val above, one after another")
      .field("fromLeft_obj", &StaggeredEntry::fromLeft_obj,
             "elements that slide in from val to the left")
      .field("scalefrom_obj", &StaggeredEntry::scalefrom_obj, "elements that grow in from nothing")
      .field("fromRight_obj", &StaggeredEntry::fromRight_obj,
             "elements that come in from 1000 to the right")
      .field("fromDown_obj", &StaggeredEntry::fromDown_obj, "elements that rise in from val below")
      .field("Test", &StaggeredEntry::Test, "images that take no taps while the entry plays")
      .field("val", &StaggeredEntry::val, bp::unit::px, "travel of the drops, slides and rises")
      .op("EnableRayCasts", &StaggeredEntry::EnableRayCasts);
}

// The first call for an object records its current position and scale, so it must come before any
// tween has moved it; later calls restore that record. The returned reference points into homes_,
// and adding another object may invalidate it.
const StaggeredEntry::Home& StaggeredEntry::reset(bp::GameObject& o) {
  // Stopped before the restore, or a running tween would overwrite the position just put back.
  bp::tween::stopAll(o);
  for (const Home& h : homes_) {
    if (h.object != &o) continue;
    o.transform().setLocalPosition(h.position);
    o.transform().setLocalScale(h.scale);
    return h;
  }
  homes_.push_back({&o, o.transform().localPosition(), o.transform().localScale()});
  return homes_.back();
}

void StaggeredEntry::onEnable() {
  for (bp::Image* image : Test)
    if (image) image->raycastTarget = false;
  // Without the cancel, enabling again 0.4 s into an entry would leave the old call to fire 0.2 s
  // into the new one; now taps return 0.6 s after the latest enable.
  cancelInvoke(&StaggeredEntry::EnableRayCasts);
  invoke(&StaggeredEntry::EnableRayCasts, kTapBlock);

  // A replay that starts while the last one runs begins from where each element belongs, not
  // from wherever the previous entry had brought it.
  auto from = [this](bp::GameObject& o, const bp::Vec3& offset, float delay, bp::Axes axes) {
    const bp::Vec3 home = reset(o).position;
    bp::tween::moveLocalFrom(o, home + offset,
                             {.duration = kMoveTime, .delay = delay, .axes = axes});
  };
  const float v = static_cast<float>(val);
  for (size_t k = 0; k < movefrom_obj.size(); ++k)
    if (movefrom_obj[k]) from(*movefrom_obj[k], {0, v, 0}, kStep * k, bp::Axes::Y);
  for (size_t k = 0; k < fromLeft_obj.size(); ++k)
    if (fromLeft_obj[k]) from(*fromLeft_obj[k], {-v, 0, 0}, kStep + kStep * k, bp::Axes::X);
  for (size_t k = 0; k < scalefrom_obj.size(); ++k) {
    if (!scalefrom_obj[k]) continue;
    reset(*scalefrom_obj[k]);
    bp::tween::scaleFrom(
        *scalefrom_obj[k], {0, 0, 0},
        {.duration = kMoveTime, .delay = kStep + kStep * k, .ease = bp::Ease::OutBack});
  }
  for (size_t k = 0; k < fromDown_obj.size(); ++k)
    if (fromDown_obj[k]) from(*fromDown_obj[k], {0, -v, 0}, kStep + kStep * k, bp::Axes::Y);
  // The third element (k = 2) starts at 0.1 + 0.2 × 2 = 0.5 s and arrives at 1.0 s.
  for (size_t k = 0; k < fromRight_obj.size(); ++k)
    if (fromRight_obj[k])
      from(*fromRight_obj[k], {kRightDistance, 0, 0}, kStep + kRightStep * k, bp::Axes::X);
}

void StaggeredEntry::EnableRayCasts() {
  for (bp::Image* image : Test)
    if (image) image->raycastTarget = true;
}
