/*
 * Asks the store for trouble each frame and turns it into a toast, with a separate flag holding
 * each of the two messages to one showing.
 */
#include "app/save_notice.h"

#include "engine/core/log.h"
#include "engine/platform/toasts.h"

namespace baypark {

void SaveNotice::beginFrame() {
  if (!damageShown_ && (!prefs_.damagedCopy().empty() || !prefs_.damagedWalCopy().empty())) {
    damageShown_ = true;
    show(kDamagedText);
    // Returning here leaves a not-saved message for the next frame, so one call never raises both
    // toasts.
    return;
  }
  if (shown_ || prefs_.notSavedReason().empty()) return;
  shown_ = true;
  bp::log::warn("progress not saved: {}", prefs_.notSavedReason());
  show(kText);
}

void SaveNotice::show(const std::string& text) {
  bp::showToast(engine_, text, kSeconds);
}

}  // namespace baypark
