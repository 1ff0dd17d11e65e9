#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace bp {

void FocusNavigator::describe(TypeBuilder<FocusNavigator>& t) {
  t.field("ring", &FocusNavigator::ring,
          "focus ring drawn around the focused button (a child of this canvas); optional")
      .field("firstSelected", &FocusNavigator::firstSelected,
             "button focused by the first arrow or tab key; optional")
      .field("ringPadding", &FocusNavigator::ringPadding, unit::px,
             "how far the ring reaches past the focused rectangle on each side")
      .field("modal", &FocusNavigator::modal,
             "a pop-up's or advert's navigator: the screens under it take no keys while it is "
             "enabled")
      .field("focusFirstOnOpen", &FocusNavigator::focusFirstOnOpen,
             "focus firstSelected, ring shown, as soon as it can be pressed after opening")
      .op("PressFocused", &FocusNavigator::PressFocused);
}

FocusNavigator::~FocusNavigator() {
  std::erase(enabled_, this);
  if (modalClosedBy_ == this) {
    modalClosedBy_ = nullptr;
    modalClosedIn_ = nullptr;
    modalClosedFrame_ = -1;
  }
}

bool FocusNavigator::alive(const Selectable* s) {
  // Asked every frame while a pop-up waits for its first button: a walk over every component
  // of the scenes cost a headless level a tenth of its time.
  if (!Selectable::exists(s) || !s->isActiveAndEnabled()) return false;
  const Scene* home = &s->gameObject().scene();
  for (Scene* sc : engine().liveScenes())
    if (sc == home) return true;
  return false;
}

bool FocusNavigator::pressable(Selectable* s, Rect* rect) {
  // The focused one may have been destroyed since: look it up before touching it.
  if (!alive(s) || !s->isInteractable()) return false;
  EventSystem& es = scene().system<EventSystem>();
  const UiNode* node = es.layout().find(&s->gameObject());
  if (!node || node->screen.size.x <= 0.0f || node->screen.size.y <= 0.0f) return false;
  const Vec2 centre = node->screen.center();
  GameObject* hit = es.raycast(centre);
  GameObject* target = hit ? pressTarget(hit) : nullptr;
  if (!hit) return false;
  // A hit on a child, such as a button's label, counts as the selectable itself. Anything else at
  // the centre means it is covered.
  const bool onTop =
      target == &s->gameObject() || hit == &s->gameObject() || hit->isChildOf(s->gameObject());
  if (!onTop) return false;
  if (rect) *rect = node->screen;
  return true;
}

Selectable* FocusNavigator::entry() {
  if (pressable(firstSelected)) return firstSelected;
  Selectable* best = nullptr;
  // The lowest score wins, and y grows upward. A button at (300, 500) scores -1700 and one at (50,
  // 400) scores -1550, so the higher one is chosen although it lies further right.
  float bestScore = std::numeric_limits<float>::max();
  for (Scene* sc : engine().liveScenes())
    for (Selectable* s : sc->findComponents<Selectable>()) {
      Rect r;
      if (!pressable(s, &r)) continue;
      // Top-left first: rows count more than columns.
      const float score = -r.center().y * 4.0f + r.center().x;
      if (score < bestScore) {
        bestScore = score;
        best = s;
      }
    }
  return best;
}

void FocusNavigator::Focus(Selectable* s) {
  // Stored without a check; pressable() decides at each use whether it still counts.
  focused_ = s;
  visible_ = s != nullptr;
}

void FocusNavigator::Move(const Vec2& direction) {
  Rect from;
  if (!pressable(focused_, &from)) {
    Focus(entry());
    return;
  }
  // `direction` must not be zero, since it cannot be normalized; update() calls Move() only with a
  // non-zero one.
  const Vec2 d = glm::normalize(direction);
  Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Scene* sc : engine().liveScenes())
    for (Selectable* s : sc->findComponents<Selectable>()) {
      Rect r;
      if (s == focused_ || !pressable(s, &r)) continue;
      const Vec2 v = r.center() - from.center();
      const float along = glm::dot(v, d);
      // Skips candidates that lie behind, level with, or no more than one pixel ahead of the
      // focus.
      if (along <= 1.0f) continue;
      const float across = std::abs(v.x * d.y - v.y * d.x);
      // Sideways distance costs double. Moving right, a button 100 ahead scores 100, while one 60
      // ahead and 30 aside scores 60 + 2 * 30 = 120 and loses.
      const float score = along + 2.0f * across;
      if (score < bestScore) {
        bestScore = score;
        best = s;
      }
    }
  // With no candidate in that direction the focus stays where it is.
  if (best) Focus(best);
  visible_ = focused_ != nullptr;
}

bool FocusNavigator::PressFocused() {
  Rect r;
  if (!pressable(focused_, &r)) return false;
  EventSystem& es = scene().system<EventSystem>();
  // Down and up at the same point involve no movement, so no drag can start between them.
  es.pointerDown(kFocusPointer, r.center());
  es.pointerUp(kFocusPointer, r.center());
  return true;
}

namespace {
/// Where a navigator's object is drawn, as the canvases draw: its outermost canvas's sorting
/// order, its scene's place among the live scenes, then its place in the hierarchy (an object
/// after its parent and its earlier siblings). Compared as a sequence.
std::vector<int> drawOrder(const FocusNavigator& n) {
  std::vector<int> path;
  int sorting = 0;
  const GameObject* o = &n.gameObject();
  for (; o->parent(); o = o->parent()) {
    if (const auto* c = o->getComponent<Canvas>()) sorting = c->sortingOrder;
    const auto& siblings = o->parent()->children();
    path.push_back(
        static_cast<int>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
  }
  if (const auto* c = o->getComponent<Canvas>()) sorting = c->sortingOrder;
  Scene& scene = n.scene();
  const auto& roots = scene.roots();
  path.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
  const std::vector<Scene*> live = scene.engine().liveScenes();
  path.push_back(static_cast<int>(std::find(live.begin(), live.end(), &scene) - live.begin()));
  path.push_back(sorting);
  std::reverse(path.begin(), path.end());
  return path;
}
}  // namespace

bool FocusNavigator::above(size_t a, size_t b) {
  const std::vector<int> da = drawOrder(*enabled_[a]);
  const std::vector<int> db = drawOrder(*enabled_[b]);
  return da != db ? da > db : a > b;
}

bool FocusNavigator::takesKeys() const {
  if (enabled_.empty()) return false;
  size_t top = 0;
  for (size_t i = 1; i < enabled_.size(); ++i)
    if (above(i, top)) top = i;
  return enabled_[top] == this;
}

bool FocusNavigator::keysBlocked(const GameObject& object) {
  // The key that closed a pop-up this frame was the pop-up's: it must not press on beneath it.
  Engine& e = object.scene().engine();
  if (modalClosedIn_ == &e && modalClosedFrame_ == e.time().frameCount) return true;
  // The newest pop-up holding the object; every modal navigator drawn over it covers it.
  for (size_t i = enabled_.size(); i-- > 0;) {
    const GameObject& root = enabled_[i]->gameObject();
    if (enabled_[i]->modal && (&root == &object || object.isChildOf(root))) {
      for (size_t j = 0; j < enabled_.size(); ++j)
        if (j != i && enabled_[j]->modal && above(j, i)) return true;
      return false;
    }
  }
  for (const FocusNavigator* n : enabled_)
    if (n->modal) return true;
  return false;
}

void FocusNavigator::onEnable() {
  std::erase(enabled_, this);
  enabled_.push_back(this);
  openPending_ = focusFirstOnOpen && firstSelected;
  enabledFrame_ = engine().time().frameCount;
}

void FocusNavigator::update() {
  const Input* input = engine().service<Input>();
  if (!input || !takesKeys()) return;
  // The key that closed a pop-up over this one this frame was the pop-up's.
  if (modalClosedIn_ == &engine() && modalClosedFrame_ == engine().time().frameCount) return;
  if (openPending_ && pressable(firstSelected)) {
    Focus(firstSelected);
    openPending_ = false;
  }
  if (input->mouseButtonDown(0) ||
      (input->touchCount() > 0 && input->touch(0).phase == TouchPhase::Began))
    visible_ = false;
  Vec2 dir{0.0f};
  if (input->getKeyDown(Key::Up) || input->padButtonDown(PadButton::DPadUp)) dir = {0, 1};
  if (input->getKeyDown(Key::Down) || input->padButtonDown(PadButton::DPadDown)) dir = {0, -1};
  if (input->getKeyDown(Key::Left) || input->padButtonDown(PadButton::DPadLeft)) dir = {-1, 0};
  if (input->getKeyDown(Key::Right) || input->padButtonDown(PadButton::DPadRight)) dir = {1, 0};
  if (dir != Vec2(0.0f)) {
    auto* slider = dynamic_cast<Slider*>(focused_);
    if (visible_ && slider && dir.y == 0.0f && pressable(slider)) {
      const float step = (slider->maxValue - slider->minValue) * 0.1f * dir.x;
      slider->setValue(slider->value + (slider->wholeNumbers ? std::copysign(1.0f, step) : step));
    } else if (!visible_ && pressable(focused_)) {
      visible_ = true;  // the first key after a touch only shows where the focus is
    } else {
      Move(dir);
    }
  }
  // The key that opened this navigator's pop-up (the frame it was enabled in) is not its answer.
  const bool confirm = enabledFrame_ != engine().time().frameCount &&
                       (input->getKeyDown(Key::Return) || input->getKeyDown(Key::Space) ||
                        input->padButtonDown(PadButton::A));
  if (confirm) {
    if (!visible_ || !pressable(focused_)) {
      Focus(entry());
    } else {
      PressFocused();
    }
  }
}

void FocusNavigator::lateUpdate() {
  // A navigator below the newest one leaves the ring (it may share it) to that one.
  if (!ring || !takesKeys()) return;
  Rect r;
  const bool show = visible_ && pressable(focused_, &r);
  if (ring->gameObject().activeSelf() != show) ring->gameObject().setActive(show);
  if (!show) return;
  const Canvas* canvas = ring->canvas();
  const float scale = canvas ? canvas->scaleFactor(screenSize(engine())) : 1.0f;
  ring->anchorMin = ring->anchorMax = {0.0f, 0.0f};
  ring->pivot = {0.0f, 0.0f};
  ring->anchoredPosition = r.min / scale - Vec2(ringPadding);
  ring->sizeDelta = r.size / scale + Vec2(ringPadding * 2.0f);
}

void FocusNavigator::onDisable() {
  std::erase(enabled_, this);
  if (modal) {
    modalClosedIn_ = &engine();
    modalClosedBy_ = this;
    modalClosedFrame_ = engine().time().frameCount;
  }
  openPending_ = false;
  focused_ = nullptr;
  visible_ = false;
  if (ring) ring->gameObject().setActive(false);
}

}  // namespace bp
