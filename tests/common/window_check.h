// For tests that open a real window (under Xvfb in CI): whether one can open here.
//
//   if (!bp::testing::windowPossible()) GTEST_SKIP() << "no display (run under xvfb-run)";
#pragma once

#include <cstdlib>
#include <string>

// The GL driver (Mesa) and D-Bus, loaded by SDL for the window, keep allocations until exit
// that LeakSanitizer reports without our frames (the driver is unloaded by then). Window tests
// are therefore not leak-checked (the hook exists only in sanitiser builds); the headless
// suites check the engine's own code.
extern "C" void __lsan_disable() __attribute__((weak));

namespace bp::testing {

/// True when a window can open: an X or Wayland display, or SDL's offscreen driver. Turns
/// leak checking off for the rest of the program (see above).
inline bool windowPossible() {
  if (__lsan_disable) __lsan_disable();
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  const bool offscreen = driver && std::string(driver) == "offscreen";
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || offscreen;
}

}  // namespace bp::testing
