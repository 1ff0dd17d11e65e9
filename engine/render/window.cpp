/*
 * Opens an SDL window with a GL context and manages its size, full-screen state and buffer swaps.
 * Opening runs in a fixed order: the video subsystem, a window and context for the chosen API, the
 * GL functions, and only then the queries that tell what the driver gave. Each API attempt creates
 * its own window, because the pixel format is settled at creation. Full-screen changes store the
 * windowed place and size, which the way back restores.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace bp {

namespace {

// Makes one attempt at a window and context for the given API. The attributes are set before the
// window is created, since SDL reads them then, and the reset drops what an earlier attempt left.
// When the context fails, the window is destroyed and nulled, which lets the caller's loop go on
// to the next API.
bool tryContext(SDL_Window*& window, void*& context, const WindowDef& def, bool es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            def.width, def.height, flags);
  if (!window) return false;
  context = SDL_GL_CreateContext(window);
  if (!context) {
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowDef& def, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video device: ") + SDL_GetError();
    return nullptr;
  }
  GlApi api = def.api;
  // The environment overrides the definition's API; any other value leaves it as it was.
  if (const char* env = std::getenv("BAYPARK_GL")) {
    if (std::strcmp(env, "es") == 0) api = GlApi::Es30;
    if (std::strcmp(env, "core") == 0) api = GlApi::Core33;
  }
  std::unique_ptr<Window> w(new Window());
  // Auto gives {false, true}: core first, then ES. Es30 gives {true, false}, but a named API stops
  // after its first attempt.
  const bool order[2] = {api == GlApi::Es30, api != GlApi::Es30};
  std::string tried;
  for (int i = 0; i < 2 && !w->window_; ++i) {
    if (i == 1 && api != GlApi::Auto) break;
    if (tryContext(w->window_, w->context_, def, order[i])) {
      w->es_ = order[i];
    } else {
      tried += std::string(tried.empty() ? "" : "; ") + (order[i] ? "ES 3.0: " : "3.3 core: ") +
               SDL_GetError();
    }
  }
  if (!w->window_) {
    error = "cannot open an OpenGL window (" + tried + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  if (SDL_GL_SetSwapInterval(def.vsync ? 1 : 0) != 0)
    log::debug("window: swap interval not set ({}); frames are not capped", SDL_GetError());
  // The functions are loaded with the context current and before the first gl:: call below.
  const std::string missing = gl::load();
  if (!missing.empty()) {
    error = "the OpenGL context lacks " + missing;
    return nullptr;
  }
  const char* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  int alphaBits = 0;
  // Asks for what the context really has; no alpha size was requested above.
  SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alphaBits);
  w->alpha_ = alphaBits > 0;
  const std::string name = renderer ? renderer : "";
  // Looks for a part of the renderer string, as drivers add versions and other details around the
  // name.
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (name.find(soft) != std::string::npos) w->software_ = true;
  w->description_ = std::string(w->es_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + ": " +
                    (renderer ? renderer : "?") + " (" + (version ? version : "?") + ")";
  log::info("window: {}x{} {}", def.width, def.height, w->description_);
  // Comes last, so that the size and place stored for the way back are those of the opened window.
  if (def.fullScreen) w->setFullScreen(true);
  return w;
}

// The context goes before its window, and the video subsystem after both.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Can exceed the window's size on high-DPI displays, which the creation flags allow.
Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::resize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
}

void Window::setFullScreen(bool on) {
  if (on == fullScreen()) return;
  if (!on) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    // A stored size of zero means there is nothing to restore.
    if (windowed_[2] > 0 && windowed_[3] > 0) {
      SDL_SetWindowSize(window_, windowed_[2], windowed_[3]);
      SDL_SetWindowPosition(window_, windowed_[0], windowed_[1]);
    }
    return;
  }
  // Must be read before the window loses its border and is moved, or leaving full screen would
  // restore the display's bounds.
  SDL_GetWindowPosition(window_, &windowed_[0], &windowed_[1]);
  SDL_GetWindowSize(window_, &windowed_[2], &windowed_[3]);
  // SDL reports the display's size at once after a full-screen request, but the request is only
  // a message to the window manager: without one the window keeps its size, and the frame,
  // laid out for the display, is cut to the window's corner. A borderless window moved and
  // sized to the display covers it either way.
  SDL_Rect display;
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (index >= 0 && SDL_GetDisplayBounds(index, &display) == 0) {
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  }
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Reads SDL's own flag rather than a stored copy. The desktop mask includes the plain full-screen
// bit, so either mode counts.
bool Window::fullScreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The setting belongs to SDL's video subsystem, not to this window alone.
void Window::setKeepScreenOn(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void Window::swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace bp
