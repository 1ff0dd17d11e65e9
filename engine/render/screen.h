// Screen: size of the game's screen in pixels, full-screen mode and the sleep time-out.
//
// Windowed runs: the Renderer owns the Screen and provides it (engine.service<Screen>()); its
// size follows the window's drawable size and full-screen/sleep requests go to the window.
// Headless runs: the app or a test may provide its own Screen to pretend another size; with
// none, screenSize(engine) is the reference screen 1280×720. Main thread only.
#pragma once

#include <functional>

#include "engine/core/math.h"

namespace bp {

class Engine;

class Screen {
 public:
  /// Sleep time-out values as the game sets them.
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;

  Screen() = default;
  explicit Screen(Vec2 size) : size_(size) {}

  /// Pixels (width, height).
  Vec2 size() const { return size_; }
  int width() const { return static_cast<int>(size_.x); }
  int height() const { return static_cast<int>(size_.y); }
  /// Headless: changes the size at once. Windowed: asks the window to resize (the size
  /// changes when the window has done so).
  void setSize(Vec2 pixels);

  bool fullScreen() const { return fullScreen_; }
  void setFullScreen(bool on);

  /// NeverSleep keeps the screen on (the screen saver is off); SystemSetting lets it sleep.
  int sleepTimeout() const { return sleepTimeout_; }
  void setSleepTimeout(int value);

  /// \name Window side (used by the Renderer only)
  ///@{
  /// Called by the window when its drawable size changed.
  void updateSize(Vec2 pixels) { size_ = pixels; }
  void updateFullScreen(bool on) { fullScreen_ = on; }
  std::function<void(Vec2)> onResizeRequest;
  std::function<void(bool)> onFullScreenRequest;
  std::function<void(int)> onSleepTimeoutRequest;
  ///@}

 private:
  Vec2 size_{1280.0f, 720.0f};
  bool fullScreen_ = false;
  int sleepTimeout_ = SystemSetting;
};

/// Size of the screen of `engine` in pixels: the provided Screen's, else 1280×720.
Vec2 screenSize(const Engine& engine);

}  // namespace bp
