/*
 * Queues short messages and draws them as a stack of cards at the bottom of the screen. show()
 * only changes the list and marks it dirty; beginFrame() starts the clocks, drops what has expired
 * and calls refresh() when something changed. The objects are built once, on the first toast, and
 * their rows are then reused.
 */
#include "engine/platform/toasts.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace bp {

namespace {
constexpr float kRowHeight = 64.0f;
constexpr float kRowGap = 12.0f;
constexpr float kBottom = 96.0f;
constexpr int kFontSize = 22;
// Dark panel colour of the game's cards, nearly opaque, with white body text.
constexpr Color kCard{0x14 / 255.0f, 0x21 / 255.0f, 0x3D / 255.0f, 0.92f};
}  // namespace

void Toasts::show(std::string text, float seconds) {
  log::info("[toast] {}", text);
  // The history takes a copy first, because the next line moves the text away.
  history_.push_back(text);
  entries_.push_back({std::move(text), -1.0, seconds});
  // Drops from the front, the oldest, even if its time is not up.
  while (static_cast<int>(entries_.size()) > kMaxVisible)
    entries_.erase(entries_.begin());
  dirty_ = true;
}

std::vector<std::string> Toasts::visible() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    out.push_back(e.text);
  return out;
}

void Toasts::beginFrame() {
  const double now = engine_.time().unscaledTime;
  // The time counts from the first frame that sees the toast: 2 seconds first seen at 10.0 end at
  // 12.0.
  for (Entry& e : entries_)
    if (e.until < 0.0) e.until = now + e.seconds;
  const size_t before = entries_.size();
  std::erase_if(entries_, [now](const Entry& e) { return e.until <= now; });
  if (entries_.size() != before) dirty_ = true;
  if (dirty_) refresh();
}

void Toasts::refresh() {
  dirty_ = false;
  Scene& keep = engine_.keepAliveScene();
  // If the canvas object was destroyed, its child rows went with it, so both are forgotten and
  // built anew below.
  if (root_ && !keep.alive(root_)) {
    root_ = nullptr;
    rows_.clear();
  }
  if (!root_) {
    // Nothing is created until there is a message to draw.
    if (entries_.empty()) return;
    root_ = &keep.createObject("Toasts");
    auto* canvas = root_->addComponent<Canvas>();
    canvas->sortingOrder = 30000;
    canvas->matchWidthOrHeight = 0.5f;
    auto* rt = root_->addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    // One row for each possible toast, hidden until used; the loop below relies on rows_ holding
    // kMaxVisible entries.
    for (int i = 0; i < kMaxVisible; ++i) {
      GameObject& row = keep.createObject("Toast" + std::to_string(i + 1), root_);
      auto* r = row.addComponent<RectTransform>();
      r->anchorMin = r->anchorMax = {0.5f, 0.0f};
      auto* bg = row.addComponent<Image>();
      bg->color = kCard;
      bg->cornerRadius = 24.0f;
      bg->raycastTarget = false;
      GameObject& label = keep.createObject("Text", &row);
      auto* lr = label.addComponent<RectTransform>();
      lr->anchorMin = {0, 0};
      lr->anchorMax = {1, 1};
      // Stretched over the card but 48 units narrower, which keeps the text off the rounded ends.
      lr->sizeDelta = {-48, 0};
      auto* t = label.addComponent<Text>();
      t->fontSize = kFontSize;
      t->alignment = TextAnchor::MiddleCenter;
      t->wrap = false;
      t->color = Color{1, 1, 1, 1};
      row.setActive(false);
      rows_.push_back(&row);
    }
  }
  // Newest at the bottom; older ones stack above it.
  const int n = static_cast<int>(entries_.size());
  for (int i = 0; i < kMaxVisible; ++i) {
    GameObject* row = rows_[i];
    if (i >= n) {
      row->setActive(false);
      continue;
    }
    const Entry& e = entries_[i];
    row->setActive(true);
    auto* rt = row->getComponent<RectTransform>();
    // With three toasts the oldest has 2 and sits at 96 + 2 * 76 = 248, the newest has 0 and sits
    // at 96.
    const int fromBottom = n - 1 - i;
    // About 0.56 of the type size per character of DejaVu Sans, plus the card's padding.
    const float width =
        std::clamp(static_cast<float>(e.text.size()) * kFontSize * 0.56f + 64.0f, 240.0f, 1100.0f);
    // Twenty characters give 20 * 22 * 0.56 + 64 = 310.4 wide. The size counts bytes, so accented
    // text gets a somewhat wider card.
    rt->sizeDelta = {width, kRowHeight};
    rt->anchoredPosition = {0.0f, kBottom + fromBottom * (kRowHeight + kRowGap)};
    row->getComponentInChildren<Text>(true)->text = e.text;
  }
}

void showToast(Engine& engine, std::string text, float seconds) {
  if (Toasts* t = engine.service<Toasts>())
    t->show(std::move(text), seconds);
  else
    log::info("[toast, not shown] {}", text);
}

}  // namespace bp
