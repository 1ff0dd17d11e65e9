// The game in a real window (Xvfb in CI), started as a player starts it. Needs a display: run
// under `xvfb-run -a -s "-screen 0 1280x720x24"`; without one the tests are skipped.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/bitmap.h"
#include "engine/render/renderer.h"
#include "tests/app/baypark_process.h"
#include "tests/common/temp_dir.h"
#include "tests/common/window_check.h"

namespace {

using bp::testing::baypark;
using bp::testing::Outcome;

// A screenshot of ours, and an empty file, are replaced by the next one.
TEST(CommandLine, AScreenshotReplacesAnEarlierScreenshotOfOurs) {
  if (!bp::testing::windowPossible()) GTEST_SKIP() << "no display (run under xvfb-run)";
  bp::testing::TempDir dir;
  dir.write("empty.png", "");
  const std::string d = "--data-dir '" + dir.file("data") + "' --seconds 0.2 --window 320x180 ";
  for (const char* shot : {"shot.png", "shot.png", "empty.png"}) {
    Outcome r = baypark(d + "--screenshot " + shot, dir);
    EXPECT_EQ(r.status, 0) << shot << ": " << r.err;
    EXPECT_TRUE(bp::Bitmap::isPngBy(dir.file(shot), bp::Renderer::kScreenshotSoftware)) << shot;
    bp::Bitmap picture;
    EXPECT_TRUE(picture.load(dir.file(shot))) << shot;
    EXPECT_EQ(picture.width(), 320) << shot;
  }
}

}  // namespace
