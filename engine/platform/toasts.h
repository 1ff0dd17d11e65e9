// Toasts: short messages drawn over every scene for a couple of seconds ("Video not ready to
// display", "Link copied"), as a phone's system toast would.
//
// An engine system: add one per run (GameRuntime does) and reach it as the service
// `engine.service<bp::Toasts>()`. show() may be called from any component at any time; the
// message appears in the next frame at the bottom of the screen, above everything else, and
// goes away after its time in real (unscaled) seconds, so a paused game still clears it. At
// most three are on screen, newest at the bottom; a fourth pushes the oldest off. The toasts
// live in the keep-alive scene (object "Toasts", a canvas with a very high sorting order) and
// take no touches. Every toast is also logged. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace bp {

class GameObject;

class Toasts : public EngineSystem {
 public:
  /// Seconds a toast stays up (Android's short and long toasts).
  static constexpr float kShort = 2.0f;
  static constexpr float kLong = 3.5f;
  static constexpr int kMaxVisible = 3;

  explicit Toasts(Engine& engine) : engine_(engine) {}

  /// Shows `text` for `seconds` of real time.
  void show(std::string text, float seconds = kShort);
  /// Texts on screen now, oldest first.
  std::vector<std::string> visible() const;
  /// Every text shown in this run, in order.
  const std::vector<std::string>& history() const { return history_; }

  void beginFrame() override;

 private:
  struct Entry {
    std::string text;
    double until = 0.0;  // unscaled time; < 0 until the first frame shows it
    float seconds = kShort;
  };
  void refresh();
  Engine& engine_;
  std::vector<Entry> entries_;
  std::vector<std::string> history_;
  GameObject* root_ = nullptr;
  std::vector<GameObject*> rows_;
  bool dirty_ = false;
};

/// Shows a toast through the engine's Toasts service; logs only when there is none.
void showToast(Engine& engine, std::string text, float seconds = Toasts::kShort);

}  // namespace bp
