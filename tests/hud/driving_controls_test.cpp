// The driving controls of the HUD: pedals, steering, gears, reset and pause by touch and keys.
#include <gtest/gtest.h>

#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {
using DrivingControlsTest = HudTest;
}  // namespace
}  // namespace bp::test
