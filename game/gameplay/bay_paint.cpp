/*
 * Colours a bay's lines by state: a timed fault colour on the failing sides wins over the accepted
 * colour, which wins over each line's own colour, saved in awake.
 */
#include "game/gameplay/bay_paint.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

void BayPaint::describe(bp::TypeBuilder<BayPaint>& t) {
  t.field("mr_lines", &BayPaint::mr_lines,
          "the bay's painted lines in front, back, left, right order");
}

void BayPaint::awake() {
  own_.clear();
  // A missing line still takes a slot, so own_ keeps the same side indices as mr_lines.
  for (bp::MeshRenderer* line : mr_lines)
    own_.push_back(line ? line->color : bp::Color{});
}

void BayPaint::ShowFault(const std::array<bool, kBaySides>& failing) {
  failing_ = failing;
  faultLeft_ = kFaultSeconds;
  paint();
}

void BayPaint::SetAccepted(bool on) {
  if (accepted_ == on) return;
  accepted_ = on;
  paint();
}

bp::Color BayPaint::lineColor(BaySide side) const {
  const auto s = static_cast<size_t>(side);
  if (faultLeft_ > 0.0f && failing_[s]) return kFaultColor;
  if (accepted_) return kAcceptedColor;
  return s < own_.size() ? own_[s] : bp::Color{};
}

void BayPaint::update() {
  if (faultLeft_ <= 0.0f) return;
  faultLeft_ -= time().deltaTime;
  // Repaints once, on the frame the timer runs out, when lineColor stops giving the fault colour.
  if (faultLeft_ <= 0.0f) paint();
}

void BayPaint::paint() {
  for (size_t s = 0; s < mr_lines.size() && s < kBaySides; ++s)
    if (mr_lines[s]) mr_lines[s]->material().setColor("_Color", lineColor(static_cast<BaySide>(s)));
}
