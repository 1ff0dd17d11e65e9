/*
 * Checks how a bitmap is halved into the next smaller level. Small grey pictures go in as rows of
 * numbers, are halved once, and are read back as rows to compare with hand-worked results. A
 * second test halves repeatedly down to one pixel and compares the sizes passed on the way.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/bitmap.h"

namespace {

// A picture from rows of grey levels (alpha = 255 - grey), top row first.
bp::Bitmap greys(const std::vector<std::vector<int>>& rows) {
  // The first row sets the width, so there must be at least one row and none may be longer than
  // the first.
  bp::Bitmap b(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const auto v = static_cast<uint8_t>(rows[y][x]);
      b.set(static_cast<int>(x), static_cast<int>(y), {v, v, v, static_cast<uint8_t>(255 - v)});
    }
  return b;
}

// Reading back also checks that the colour channels stayed equal and alpha stayed the complement.
// For a block of 0, 0, 0, 2 the grey mean 0.5 becomes 1, while the alpha mean 254.5 becomes 255,
// not 254.
std::vector<std::vector<int>> greysOf(const bp::Bitmap& b) {
  std::vector<std::vector<int>> rows(static_cast<size_t>(b.height()));
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const bp::Rgba8 p = b.at(x, y);
      EXPECT_EQ(p.r, p.g);
      EXPECT_EQ(p.r, p.b);
      // Alpha is averaged on its own: the mean of 255 - v rounds the other way at a half.
      EXPECT_NEAR(p.a, 255 - p.r, 1);
      rows[static_cast<size_t>(y)].push_back(p.r);
    }
  return rows;
}

TEST(BitmapHalved, EachLevelIsTheMeanOfTheBlocksItCovers) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> in, out;
  };
  // The 99s stand in the column and row that get dropped, so a result other than 25 would show
  // that they leaked into the mean.
  const std::vector<Case> cases = {
      {"two by two blocks",
       {{0, 4, 8, 8}, {4, 8, 8, 8}, {100, 100, 0, 0}, {100, 100, 0, 2}},
       {{4, 8}, {100, 1}}},
      {"a mean of a half rounds up", {{0, 1}, {0, 1}}, {{1}}},
      {"an odd last column and row are left out",
       {{10, 20, 99}, {30, 40, 99}, {99, 99, 99}},
       {{25}}},
      {"a single row halves along its length", {{0, 10, 20, 40}}, {{5, 30}}},
      {"a single column halves along its height", {{0}, {10}, {20}, {40}}, {{5}, {30}}},
      {"one pixel stays one pixel", {{77}}, {{77}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bp::Bitmap h = greys(c.in).halved();
    EXPECT_EQ(greysOf(h), c.out);
  }
}

TEST(BitmapHalved, TheChainEndsAtOnePixelWithGlSizes) {
  // GL's level sizes: each side halved and rounded down, at least 1.
  bp::Bitmap b(13, 4, {50, 60, 70, 80});
  std::vector<std::pair<int, int>> sizes;
  // Runs on while either side is above 1, so 3 by 1 still goes to 1 by 1.
  while (b.width() > 1 || b.height() > 1) {
    b = b.halved();
    sizes.emplace_back(b.width(), b.height());
    EXPECT_EQ(b.at(0, 0), (bp::Rgba8{50, 60, 70, 80}));
  }
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{6, 2}, {3, 1}, {1, 1}}));
  // An empty bitmap stays empty; the minimum side of 1 does not apply to it.
  EXPECT_TRUE(bp::Bitmap().halved().empty());
}

}  // namespace
