/*
 * Chooses a font and size for a string and hands both to the layout code with the alignment and
 * wrapping settings. layout() first gets a size in canvas units from resolvedFontSize(), scales it
 * to pixels, and lays the text out at that pixel size. Font and layout are looked up on each call,
 * so changed fields take effect at the next one.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"

namespace bp {

void Text::describe(TypeBuilder<Text>& t) {
  t.inherit<Graphic>()
      .field("text", &Text::text, "words shown")
      .field("font", &Text::font, "font name (\"DejaVuSans\") or .ttf file under the assets")
      .field("fontStyle", &Text::fontStyle, "Normal or Bold")
      .field("fontSize", &Text::fontSize, unit::px, "letter size")
      .field("alignment", &Text::alignment, "where the lines sit in the rectangle")
      .field("lineSpacing", &Text::lineSpacing, "line height as a multiple of the font's")
      .field("wrap", &Text::wrap, "break lines at the rectangle's width")
      .field("resizeTextForBestFit", &Text::resizeTextForBestFit,
             "shrink or grow the size to fit the rectangle, between the min and max sizes")
      .field("resizeTextMinSize", &Text::resizeTextMinSize, unit::px,
             "smallest size best fit may choose")
      .field("resizeTextMaxSize", &Text::resizeTextMaxSize, unit::px,
             "largest size best fit may choose")
      .op("SetText", &Text::setText);
}

std::string Text::fontName() const {
  // "DejaVuSans" in Bold becomes "DejaVuSans-Bold". Names that already contain "Bold" and .ttf
  // files are used as given, so the style does not alter them.
  if (fontStyle == FontStyle::Bold && font.find("Bold") == std::string::npos &&
      font.find(".ttf") == std::string::npos)
    return font + "-Bold";
  return font;
}

int Text::resolvedFontSize() {
  if (!resizeTextForBestFit) return fontSize;
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return fontSize;
  FontLibrary& lib = FontLibrary::of(engine());
  const std::string name = fontName();
  TextLayoutDef def;
  // The fit is done in canvas units, like the min and max sizes, so the chosen size does not
  // depend on the screen's pixel scale. Without a RectTransform there is no box to fit and
  // fontSize is used.
  def.box = rt->size();
  def.alignment = alignment;
  def.lineSpacing = lineSpacing;
  def.wrap = wrap;
  return bestFitSize([&](int size) -> const Font* { return lib.get(name, size); }, text, def,
                     resizeTextMinSize, resizeTextMaxSize);
}

TextLayout Text::layout(float pixelsPerUnit, const Vec2& boxPixels, const Font** fontOut) {
  FontLibrary& lib = FontLibrary::of(engine());
  // A size of 24 at 1.5 pixels per unit asks for a 36 pixel font. The floor of 1 covers text
  // scaled down to nothing, which would otherwise request size 0.
  const int px = std::max(1, static_cast<int>(std::lround(resolvedFontSize() * pixelsPerUnit)));
  const Font* f = lib.get(fontName(), px);
  if (fontOut) *fontOut = f;
  TextLayoutDef def;
  // The box has to be in pixels already, scaled by the same pixelsPerUnit, because line breaks are
  // measured with the pixel-sized font.
  def.box = boxPixels;
  def.alignment = alignment;
  def.lineSpacing = lineSpacing;
  def.wrap = wrap;
  return layoutText(f, px, text, def);
}

}  // namespace bp
