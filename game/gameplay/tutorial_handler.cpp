/*
 * Runs the first-play tutorial as a step counter: start begins it, and each TutorialStart call
 * shows one step and advances mi_step, until the call after the last step stores the done flag and
 * leaves for the menu. Each step goes through highlight, which ends the previous pulse, measures
 * the control on screen, places ring and pointer with moveTo, and starts a new pulse. pointerPlace
 * finds the pointer's spot by a grid search around the control, avoiding the rectangles that
 * clearOf collects.
 */
#include "game/gameplay/tutorial_handler.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/store/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/static_variables.h"
#include "game/gameplay/first_level_prompt.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/scene_change.h"

namespace {

void show(bp::Image* image, bool on) {
  if (image) image->gameObject().setActive(on);
}

}  // namespace

void TutorialHandler::describe(bp::TypeBuilder<TutorialHandler>& t) {
  t.field("mg_tutorialPage", &TutorialHandler::mg_tutorialPage, "the tutorial overlay page")
      .field("mg_tutorialAlpha", &TutorialHandler::mg_tutorialAlpha,
             "dimming backdrop behind the overlay")
      .field("tutorialPannel", &TutorialHandler::tutorialPannel, "panel holding the step controls")
      .field("mtext_instructions", &TutorialHandler::mtext_instructions,
             "text of the current step's line")
      .field("mImg_finger1", &TutorialHandler::mImg_finger1,
             "pointer on the park button (first step)")
      .field("mImg_finger2", &TutorialHandler::mImg_finger2,
             "pointer on the gas and brake pedals (second and third steps)")
      .field("mImg_finger4", &TutorialHandler::mImg_finger4,
             "pointer on the control button (last step)")
      .field("mg_btnP", &TutorialHandler::mg_btnP,
             "park gear button, highlighted by the first step")
      .field("mg_btnGas", &TutorialHandler::mg_btnGas, "gas pedal, highlighted by the second step")
      .field("mg_btnBrake", &TutorialHandler::mg_btnBrake,
             "brake pedal, highlighted by the third step")
      .field("mImg_highlight", &TutorialHandler::mImg_highlight,
             "ring placed around the highlighted control")
      .field("mg_btnControl", &TutorialHandler::mg_btnControl,
             "control button that pulses in the last step")
      .field("mg_btnOk", &TutorialHandler::mg_btnOk, "OK button of the closing message")
      .op("TutorialStart", &TutorialHandler::TutorialStart)
      .op("EndTutorial", &TutorialHandler::EndTutorial)
      .op("RemoveTuts", &TutorialHandler::RemoveTuts)
      .op("endtutorial", &TutorialHandler::endtutorial)
      .op("FuelInstruction", &TutorialHandler::FuelInstruction)
      .op("TrafficInstructions", &TutorialHandler::TrafficInstructions);
}

// Without a preferences service the tutorial counts as not done.
bool TutorialHandler::tutorialDone() const {
  const bp::Prefs* prefs = engine().service<bp::Prefs>();
  return prefs && prefs->getInt(StaticVariables::sv_ipreftutorial) == 1;
}

void TutorialHandler::say(const char* line) {
  if (mtext_instructions) mtext_instructions->text = line;
}

void TutorialHandler::start() {
  if (tutorialDone()) {
    if (GameManager::staticscript)
      startRoutine(GameManager::staticscript->DelayInGameStartRoutine(kPlayDelay));
    return;
  }
  mi_step = 0;
  TutorialStart();
  StaticVariables::of(*this).enum_GameState = e_GameState::Tutorial;
}

void TutorialHandler::TutorialStart() {
  if (tutorialDone()) {
    RemoveTuts();
    return;
  }
  // The counter moves on before the step is shown, so the first four calls show cases 0 to 3 and
  // the fifth lands in default.
  const int step = mi_step++;
  switch (step) {
    case 0:
      bp::log::info("case:{}", 1);
      StaticVariables::of(*this).enum_GameState = e_GameState::Tutorial;
      bp::setActive(mg_tutorialPage, true);
      bp::setActive(mg_tutorialAlpha, true);
      say(kParkLine);
      highlight(mg_btnP, mImg_finger1);
      break;
    case 1:
      show(mImg_finger1, false);
      say("Tap and Hold GAS to move ahead");
      highlight(mg_btnGas, mImg_finger2);
      break;
    case 2:
      // Finger 2 is still showing from the previous step; highlight only has to move it to the
      // brake.
      say("Tap and Hold BRAKE to Decelerate Or Reverse");
      highlight(mg_btnBrake, mImg_finger2);
      break;
    case 3:
      show(mImg_finger2, false);
      say("Tap this button to Reset the car.");
      highlight(mg_btnControl, mImg_finger4);
      break;
    default:
      bp::log::error("endddd");
      stopPulse();
      if (mImg_highlight) show(mImg_highlight, false);
      if (mImg_finger4) {
        bp::tween::stopAll(mImg_finger4->gameObject());
        show(mImg_finger4, false);
      }
      bp::setActive(tutorialPannel, false);
      EndTutorial();
      if (GameManager::staticscript)
        startRoutine(GameManager::staticscript->DelayInGameStartRoutine(1.0f));
      startRoutine(openSceneThroughLoadingNextFrame(&engine(), "MenuScene"));
      break;
  }
}

void TutorialHandler::stopPulse() {
  if (!highlighted_) return;
  // The tween must stop before the scale is put back, or it could write over it. Clearing
  // highlighted_ afterwards makes a second call do nothing.
  bp::tween::stopAll(*highlighted_);
  highlighted_->transform().setLocalScale(highlightedScale_);
  highlighted_ = nullptr;
}

void TutorialHandler::highlight(bp::GameObject* control, bp::Image* finger) {
  // The old pulse has to end before the scale and rectangle are read below; highlighting the same
  // control again would otherwise record a half-grown scale as its resting one.
  stopPulse();
  auto* rt = control ? control->getComponent<bp::RectTransform>() : nullptr;
  if (!rt) {
    // A scene without the control: the finger shows where the scene put it.
    show(finger, true);
    if (mImg_highlight) show(mImg_highlight, false);
    return;
  }
  highlighted_ = control;
  highlightedScale_ = control->transform().localScale();
  const bp::Rect target = rt->screenRect();
  // Canvas units to pixels, from the control's own rectangle.
  const float k = rt->size().x > 0.0f ? target.size.x / rt->size().x : 1.0f;

  if (mImg_highlight) {
    show(mImg_highlight, true);
    if (auto* ring = mImg_highlight->gameObject().getComponent<bp::RectTransform>()) {
      // The target in canvas units plus the margin on both sides: 150 px / 1.5 + 2 * 3 = 106 units
      // wide. The size is set before moveTo, which reads the ring's rectangle to find its centre.
      ring->sizeDelta = target.size / k + bp::Vec2(2.0f * kRingMargin);
      moveTo(mImg_highlight->gameObject(), *ring, target.center());
    }
  }
  if (finger) {
    show(finger, true);
    if (auto* f = finger->gameObject().getComponent<bp::RectTransform>())
      moveTo(finger->gameObject(), *f, pointerPlace(*control, target, f->screenRect().size));
  }
  bp::tween::scaleTo(*control, highlightedScale_ * kPulseScale,
                     {.duration = 0.5f,
                      .ease = bp::Ease::Linear,
                      .loop = bp::LoopType::PingPong,
                      .axes = bp::Axes::XY,
                      .name = "Control_btn"});
}

namespace {

// The comparisons are strict: rectangles that only share an edge do not overlap, so a pointer may
// sit flush against an obstacle.
bool overlaps(const bp::Rect& a, const bp::Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

/// The screen rectangles a pointer must leave clear on the driving screen below `o`: every label
/// and every control that takes a touch (the full-screen touch area and `own` aside, whose
/// labels still count). The labels of `own` are taken as large as its pulse makes them: the
/// union of their rectangle and that rectangle grown by `pulse` about the screen point `pivot`.
void clearOf(const bp::GameObject& o, const bp::GameObject* own, bool inOwn, const bp::Rect& screen,
             bp::Vec2 pivot, float pulse, std::vector<bp::Rect>& out) {
  if (!o.activeInHierarchy()) return;
  inOwn = inOwn || &o == own;
  if (const auto* rt = o.getComponent<bp::RectTransform>()) {
    bp::Rect r = rt->screenRect();
    const bool label = o.getComponent<bp::Text>() != nullptr;
    const auto* img = o.getComponent<bp::Image>();
    // Half the screen's area is the limit: at 1280 x 720, an image of 460,800 square pixels or
    // more is not counted as a control.
    const bool control = !inOwn && img && img->raycastTarget &&
                         r.size.x * r.size.y < 0.5f * screen.size.x * screen.size.y;
    if (label && inOwn) {
      // With pivot x = 100, edges at 90 and 110 and pulse 1.12, the label reaches from 88.8 to
      // 111.2. The union matters when the pivot lies outside the label: with pivot 0, an edge at
      // 50 moves to 56, yet the resting label still begins at 50.
      const bp::Vec2 lo = pivot + (r.min - pivot) * pulse;
      const bp::Vec2 hi = pivot + (r.max() - pivot) * pulse;
      const bp::Vec2 mn = glm::min(r.min, lo), mx = glm::max(r.max(), hi);
      r = {mn, mx - mn};
    }
    if (label || control) {
      r.min -= bp::Vec2(2.0f);
      r.size += bp::Vec2(4.0f);
      out.push_back(r);
    }
  }
  for (const bp::GameObject* child : o.children())
    clearOf(*child, own, inOwn, screen, pivot, pulse, out);
}

}  // namespace

bp::Vec2 TutorialHandler::pointerPlace(const bp::GameObject& control, const bp::Rect& target,
                                       bp::Vec2 size) const {
  // The driving screen the control sits on: its ancestor just below the canvas.
  const bp::GameObject* area = &control;
  while (area->parent() && area->parent()->parent() && !area->parent()->getComponent<bp::Canvas>())
    area = area->parent();
  const bp::Screen* screenService = engine().service<bp::Screen>();
  const bp::Vec2 screenSize = screenService ? screenService->size() : bp::Vec2(1280, 720);
  const bp::Rect screen{{0, 0}, screenSize};
  // The pulse grows the control about its pivot, which need not be its centre. With min (100, 50),
  // size (80, 40) and pivot (0.5, 0), the fixed point is (140, 50).
  bp::Vec2 pivot = target.center();
  if (const auto* rt = control.getComponent<bp::RectTransform>())
    pivot = target.min + rt->pivot * target.size;
  std::vector<bp::Rect> clear;
  clearOf(*area, &control, false, screen, pivot, kPulseScale, clear);
  // The step panel's line and its button; its backdrop may be covered.
  if (tutorialPannel)
    for (const bp::GameObject* child : tutorialPannel->children()) {
      // The fingers may be children of this panel; counting them would make a pointer an obstacle
      // to itself.
      const bool pointer = (mImg_finger1 && child == &mImg_finger1->gameObject()) ||
                           (mImg_finger2 && child == &mImg_finger2->gameObject()) ||
                           (mImg_finger4 && child == &mImg_finger4->gameObject());
      if (!pointer) clearOf(*child, nullptr, false, screen, pivot, 1.0f, clear);
    }
  // The place nearest the control's middle, on it or beside it, where the pointer covers no
  // label (the control's own included), no other control and nothing of the step panel but
  // its backdrop.
  const bp::Vec2 c = target.center();
  // Far enough for the pointer to stand wholly beside the control: with a 100 px target and a 40
  // px pointer, the reach is 50 + 40 + 3 = 93 px, which puts the pointer's near edge 73 px from
  // the centre, 23 px past the control's edge.
  const bp::Vec2 reach = target.size * 0.5f + size + bp::Vec2(kRingMargin);
  const float step = 4.0f;
  // The control's centre is the answer when no free place turns up; a negative bestDistance means
  // none has been found yet.
  bp::Vec2 best = c;
  float bestDistance = -1.0f;
  for (float dy = -reach.y; dy <= reach.y; dy += step)
    for (float dx = -reach.x; dx <= reach.x; dx += step) {
      const bp::Vec2 p = c + bp::Vec2(dx, dy);
      const bp::Rect r{p - size * 0.5f, size};
      if (r.min.x < 0 || r.min.y < 0 || r.max().x > screenSize.x || r.max().y > screenSize.y)
        continue;
      const float d = dx * dx + dy * dy;
      // This cheap test comes before the overlap loop, which then runs only for places that would
      // win. On a tie the place scanned earlier stays.
      if (bestDistance >= 0.0f && d >= bestDistance) continue;
      bool free = true;
      for (const bp::Rect& o : clear)
        free = free && !overlaps(r, o);
      if (free) {
        best = p;
        bestDistance = d;
      }
    }
  return best;
}

void TutorialHandler::moveTo(bp::GameObject& o, const bp::RectTransform& rt, bp::Vec2 centre) {
  const bp::Rect now = rt.screenRect();
  const float k = rt.size().x > 0.0f ? now.size.x / rt.size().x : 1.0f;
  // Shifting by the gap between the centres works for any pivot. At 1.5 px per unit, a 30 px gap
  // becomes 20 units.
  const bp::Vec2 shift = (centre - now.center()) / k;
  o.transform().setLocalPosition(o.transform().localPosition() + bp::Vec3(shift, 0.0f));
}

void TutorialHandler::EndTutorial() {
  bp::setActive(mg_tutorialPage, false);
  // Once the first flag is stored, a further TutorialStart only hides the page. Without
  // preferences neither flag is kept.
  if (bp::Prefs* prefs = engine().service<bp::Prefs>()) {
    prefs->setInt(StaticVariables::sv_ipreftutorial, 1);
    // The level played next shows its first prompts.
    prefs->setInt(FirstLevelPrompt::kDueKey, 1);
  }
  bp::setActive(mg_tutorialAlpha, false);
}

void TutorialHandler::RemoveTuts() {
  bp::setActive(mg_tutorialPage, false);
}

void TutorialHandler::endtutorial() {
  // Unlike EndTutorial, this stores no flag and leaves the page as it is, so the message needs a
  // page that is already showing.
  bp::setActive(mg_btnOk, true);
  say("Congratulations . Tutorial Completed.");
}

void TutorialHandler::FuelInstruction() {
  // Neither the backdrop nor mi_step changes, so the step sequence is not disturbed.
  bp::setActive(mg_tutorialPage, true);
  say("When your fuel is low Drive to the nearest Gas Station.");
}

void TutorialHandler::TrafficInstructions() {
  bp::setActive(mg_tutorialPage, true);
  say("Observe the traffic light, you will be penalised for breaking the law.");
}
