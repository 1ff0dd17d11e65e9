// Window: the SDL2 window with its OpenGL context (3.3 core, or OpenGL ES 3.0).
//
// Owned by the Renderer; one per run. Creation tries the API asked for and falls back to the
// other one (env BAYPARK_GL=es or core forces one). Swap-interval failures (GLX under Xvfb)
// are not errors. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"

struct SDL_Window;

namespace bp {

enum class GlApi { Auto, Core33, Es30 };

struct WindowDef {
  std::string title = "Baypark";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool fullScreen = false;
  /// Hidden windows still render (benchmarks, tests); the default shows the window.
  bool hidden = false;
  bool vsync = false;
  GlApi api = GlApi::Auto;
};

class Window {
 public:
  /// Opens the window and makes its context current; nullptr with `error` on failure (no
  /// display, no GL).
  static std::unique_ptr<Window> open(const WindowDef& def, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Drawable size in pixels.
  Vec2 drawableSize() const;
  void resize(int width, int height);
  /// Full screen covers the window's display (its desktop resolution, no mode change); off
  /// gives back the window's earlier size and place. Also where no window manager honours a
  /// full-screen request (a bare X server): the window itself is moved and sized to the display.
  void setFullScreen(bool on);
  bool fullScreen() const;
  /// Keeps the screen on while true (screen saver off).
  void setKeepScreenOn(bool on);
  void swap();
  /// True when the context is OpenGL ES.
  bool es() const { return es_; }
  /// True when a software rasteriser draws (llvmpipe, softpipe, SwiftShader, ...): every pixel
  /// costs processor time, so fill-rate features cost far more than on a GPU.
  bool softwareRasteriser() const { return software_; }
  /// True when the window's colour buffer has an alpha channel (RGBA8 rather than RGB8).
  bool alpha() const { return alpha_; }
  /// "OpenGL 3.3 core: <renderer string>" or "OpenGL ES 3.0: ...".
  const std::string& description() const { return description_; }
  SDL_Window* handle() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  /// Place and size of the window before full screen (x, y, width, height).
  int windowed_[4] = {0, 0, 0, 0};
  bool es_ = false;
  bool software_ = false;
  bool alpha_ = false;
  std::string description_;
};

}  // namespace bp
