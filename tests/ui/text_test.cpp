/*
 * Checks the font size and face that a Text settles on. Best fit is tested from both sides: the
 * chosen size must not overflow and the next one up must, so no exact size depends on the font's
 * measures.
 */
#include "engine/ui/text.h"
#include "engine/render/font.h"
#include "tests/ui/ui_fixture.h"

namespace bp::test {

class TextTest : public UiTest {
 protected:
  Text& label(Vec2 size, const std::string& s) {
    GameObject& c = canvas();
    GameObject& o = rect(c, "Label", {0, 0}, size);
    auto* t = o.addComponent<Text>();
    t->text = s;
    return *t;
  }
  // Asks for one size only to learn whether the font can be loaded; null means it cannot.
  bool haveFont() { return FontLibrary::of(engine).get("DejaVuSans", 20) != nullptr; }
};

TEST_F(TextTest, BestFitShrinksLongTextToFitItsRectangle) {
  if (!haveFont()) GTEST_SKIP() << "DejaVu fonts (fonts-dejavu-core) are not installed";
  Text& t = label({300, 60}, "Park better, you have to park inside the yellow box.");
  t.resizeTextForBestFit = true;
  t.resizeTextMinSize = 8;
  t.resizeTextMaxSize = 60;
  const int fitted = t.resolvedFontSize();
  EXPECT_LT(fitted, 30) << "the 60-unit box holds two lines of it at most";
  EXPECT_GE(fitted, 8);
  const TextLayout lay = t.layout(1.0f, {300, 60});
  EXPECT_FALSE(lay.overflows) << "size " << fitted << " gives " << lay.size.x << "x" << lay.size.y;
  // One size more no longer fits.
  t.resizeTextMinSize = t.resizeTextMaxSize = fitted + 1;
  // Equal limits pin the fit to a single size, so there is no smaller one to fall back on.
  EXPECT_TRUE(t.layout(1.0f, {300, 60}).overflows);

  t.text = "GO";
  // The limits were pinned above and have to be opened again for the new text.
  t.resizeTextMinSize = 8;
  t.resizeTextMaxSize = 60;
  const int word = t.resolvedFontSize();
  EXPECT_GT(word, 40) << "a short word grows until the height stops it";
  t.resizeTextMinSize = t.resizeTextMaxSize = word + 1;
  EXPECT_TRUE(t.layout(1.0f, {300, 60}).overflows);
}

TEST_F(TextTest, WithoutBestFitTheFontSizeStands) {
  Text& t = label({50, 20}, "A long line that cannot fit");
  t.fontSize = 32;
  EXPECT_EQ(t.resolvedFontSize(), 32);
}

TEST_F(TextTest, BoldStyleChoosesTheBoldFace) {
  Text& t = label({100, 40}, "x");
  t.fontStyle = FontStyle::Bold;
  EXPECT_EQ(t.fontName(), "DejaVuSans-Bold");
}

}  // namespace bp::test
