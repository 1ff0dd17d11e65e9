#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"

namespace bp::test {

TEST(TextLayout, DecodesUtf8AndReplacesBrokenBytes) {
  EXPECT_EQ(decodeUtf8("A\xc3\xa9\xe2\x98\x85"), (std::u32string{U'A', U'\u00e9', U'\u2605'}));
  EXPECT_EQ(decodeUtf8("x\xc3"), (std::u32string{U'x', 0xFFFD}));
  EXPECT_EQ(decodeUtf8("\xff"
                       "a"),
            (std::u32string{0xFFFD, U'a'}));
}

// Without a font the layout estimates 0.6 em per letter and 0.3 em per space: the rules are
// the same as with a real font, so they are tested exactly here.
TEST(TextLayout, WrapsAtWordsAndAlignsLines) {
  TextLayoutDef def;
  def.box = {100, 0};  // 10 px font: letters 6 px, spaces 3 px
  def.alignment = TextAnchor::UpperRight;
  const TextLayout l = layoutText(nullptr, 10, "aaaa bbbb cccccccccccccccccc", def);
  EXPECT_EQ(l.lineCount, 3) << "two words fit, the long one breaks inside";
  ASSERT_FALSE(l.glyphs.empty());
  // Right-aligned: the first line "aaaa bbbb" is 51 px wide and ends at 100.
  EXPECT_FLOAT_EQ(l.glyphs[0].x, 49);
  EXPECT_FLOAT_EQ(l.glyphs[0].top, 0);
  def.alignment = TextAnchor::LowerCenter;
  def.box = {100, 100};
  const TextLayout c = layoutText(nullptr, 10, "ab\ncd", def);
  EXPECT_EQ(c.lineCount, 2);
  EXPECT_FLOAT_EQ(c.glyphs[0].x, 44);  // (100 - 12) / 2
  EXPECT_GT(c.glyphs[0].top, 50) << "bottom-aligned block";
  EXPECT_FALSE(c.overflows);
  def.box = {10, 100};
  def.wrap = false;
  EXPECT_TRUE(layoutText(nullptr, 10, "abc", def).overflows) << "an 18 px line in 10 px";
}

TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
  TextLayoutDef def;
  def.box = {120, 30};
  const int size = bestFitSize([](int) { return nullptr; }, "Retry level", def, 4, 60);
  EXPECT_FALSE(layoutText(nullptr, size, "Retry level", def).overflows);
  EXPECT_TRUE(layoutText(nullptr, size + 1, "Retry level", def).overflows);
  EXPECT_EQ(bestFitSize([](int) { return nullptr; }, "Retry level", {{1, 1}}, 4, 60), 4)
      << "nothing fits: the minimum";
}

TEST(TextLayout, RealFontsMeasureWiderLettersWider) {
  FontLibrary lib({"/usr/share/fonts/truetype/dejavu"});
  const Font* f = lib.get("DejaVuSans", 32);
  if (!f) GTEST_SKIP() << "fonts-dejavu-core not installed";
  TextLayoutDef def;
  EXPECT_GT(layoutText(f, 32, "WWW", def).size.x, layoutText(f, 32, "iii", def).size.x);
  EXPECT_EQ(lib.get("DejaVuSans", 32), f) << "opened once";
  EXPECT_EQ(lib.get("NoSuchFont", 32), nullptr);
}

}  // namespace bp::test
