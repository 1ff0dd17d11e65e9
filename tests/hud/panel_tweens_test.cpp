// The result and pause panels' animations on whole fixture scenes.
#include <gtest/gtest.h>

#include "tests/hud/hud_fixture.h"

namespace bp::test {
namespace {
using PanelTweensTest = HudTest;
}  // namespace
}  // namespace bp::test
