/*
 * Defines the function pointers listed in gl.h, fills them by name from SDL, and drains the GL
 * error queue into the log.
 */
#include "engine/render/gl.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace bp::gl {

#define BP_GL_DEFINE(type, name) type name = nullptr;
BP_GL_FUNCTIONS(BP_GL_DEFINE)
#undef BP_GL_DEFINE

std::string load() {
  // Loading goes on past a failure, so the result lists every absent name, such as "glClear,
  // glFlush".
  std::string missing;
#define BP_GL_LOAD(type, name)                                      \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
  BP_GL_FUNCTIONS(BP_GL_LOAD)
#undef BP_GL_LOAD
  return missing;
}

bool checkError(const char* where) {
  bool any = false;
  // GL can hold several error flags, and each GetError call clears one, hence the loop.
  for (GLenum e = GetError(); e != GL_NO_ERROR; e = GetError()) {
    log::error("GL error 0x{:x} in {}", e, where);
    any = true;
  }
  return any;
}

}  // namespace bp::gl
