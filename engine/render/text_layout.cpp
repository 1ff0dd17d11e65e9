/*
 * Decodes text to code points, breaks them greedily into lines, then places the glyphs according
 * to the alignment. Lines are index ranges into the decoded string, so measuring and placing must
 * add the same advances and kerning, or aligned lines drift. The best-fit search reruns the whole
 * layout at different sizes and reads only its overflow flag.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font.h"

namespace bp {

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits tell how many continuation bytes follow: 0xC3 >> 5 is 6, so one. A
    // stray continuation byte such as 0x80 matches no case and gives -1.
    const int extra = c < 0x80         ? 0
                      : (c >> 5) == 6  ? 1
                      : (c >> 4) == 14 ? 2
                      : (c >> 3) == 30 ? 3
                                       : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload, then appends six bits per continuation byte: C3 A9 gives 3,
    // then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : (c & (0x3Fu >> extra));
    // Checked before the loop reads ahead, so a sequence cut off by the end of the text counts as
    // invalid.
    bool ok = i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (cc >> 6) == 2;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so a good character after a broken sequence survives: E2 41
      // becomes U+FFFD and 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

namespace {

struct Metrics {
  const Font* font;
  int size;
  float advance(char32_t c) const {
    if (font) return static_cast<float>(font->advance(c));
    if (c == ' ') return 0.3f * static_cast<float>(size);
    return 0.6f * static_cast<float>(size);
  }
  float kerning(char32_t a, char32_t b) const {
    // Code point 0 stands for "no left neighbour", as at the start of a line.
    return font && a ? static_cast<float>(font->kerning(a, b)) : 0.0f;
  }
  float lineSkip() const {
    return font ? static_cast<float>(font->lineSkip()) : 1.17f * static_cast<float>(size);
  }
  float height() const {
    return font ? static_cast<float>(font->height()) : 1.17f * static_cast<float>(size);
  }
};

struct Line {
  size_t begin, end;  // code point range, trailing spaces excluded
  float width;
};

}  // namespace

TextLayout layoutText(const Font* font, int pixelSize, std::string_view text,
                      const TextLayoutDef& def) {
  const Metrics m{font, pixelSize};
  const std::u32string cps = decodeUtf8(text);
  TextLayout out;
  out.lineHeight = m.lineSkip() * def.lineSpacing;
  const bool wrap = def.wrap && def.box.x > 0;

  // Break into lines: greedy by words.
  std::vector<Line> lines;
  size_t lineStart = 0;
  float width = 0;
  size_t lastBreak = std::string::npos;  // index of the space where we may break
  float widthAtBreak = 0;
  char32_t prev = 0;
  auto finish = [&](size_t begin, size_t end, float w) {
    while (end > begin && cps[end - 1] == ' ') {
      w -= m.advance(' ');
      --end;
    }
    lines.push_back({begin, end, std::max(w, 0.0f)});
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (c == '\n') {
      finish(lineStart, i, width);
      lineStart = i + 1;
      width = 0;
      lastBreak = std::string::npos;
      prev = 0;
      continue;
    }
    const float adv = m.advance(c) + m.kerning(prev, c);
    if (c == ' ') {
      lastBreak = i;
      // Width before the space, which is what the line measures if it breaks here.
      widthAtBreak = width;
    }
    // Spaces never trigger a break; they may hang over the edge and are trimmed later. Requiring i
    // > lineStart leaves at least one character on each wrapped line, even in a box narrower than
    // a glyph. Without a font at size 10, "ab cde" in a box 30 wide reaches 33 at 'e', so "ab"
    // (12) is finished and "cd" is measured again as 12.
    if (wrap && c != ' ' && width + adv > def.box.x && i > lineStart) {
      if (lastBreak != std::string::npos && lastBreak > lineStart) {
        finish(lineStart, lastBreak, widthAtBreak);
        // Restart after the space: measure the word so far.
        lineStart = lastBreak + 1;
        width = 0;
        prev = 0;
        for (size_t k = lineStart; k < i; ++k) {
          width += m.advance(cps[k]) + m.kerning(prev, cps[k]);
          prev = cps[k];
        }
      } else {
        // A single word wider than the box: break inside it.
        finish(lineStart, i, width);
        lineStart = i;
        width = 0;
        prev = 0;
      }
      lastBreak = std::string::npos;
    }
    // Computed afresh instead of using adv, because a break may have reset prev and with it the
    // kerning.
    width += m.advance(c) + m.kerning(prev, c);
    prev = c;
  }
  // Runs for empty text too, so there is always at least one line and lines.size() - 1 below
  // cannot wrap around.
  finish(lineStart, cps.size(), width);

  out.lineCount = static_cast<int>(lines.size());
  const float blockH = out.lineHeight * static_cast<float>(lines.size() - 1) + m.height();
  float blockW = 0;
  for (const Line& l : lines)
    blockW = std::max(blockW, l.width);
  out.size = {blockW, blockH};
  out.overflows =
      (def.box.x > 0 && blockW > def.box.x + 0.5f) || (def.box.y > 0 && blockH > def.box.y + 0.5f);

  // Relies on the enum's row-by-row order: LowerCenter is 7, so column 1 and row 2.
  const int a = static_cast<int>(def.alignment);
  const int col = a % 3, row = a / 3;
  // On an axis without a limit the block serves as its own box, so shorter lines still align
  // against the widest one.
  const float boxW = def.box.x > 0 ? def.box.x : blockW;
  const float boxH = def.box.y > 0 ? def.box.y : blockH;
  const float top0 = row == 0 ? 0.0f : row == 1 ? (boxH - blockH) * 0.5f : boxH - blockH;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = col == 0 ? 0.0f : col == 1 ? (boxW - l.width) * 0.5f : boxW - l.width;
    x = std::round(x);
    const float top = std::round(top0 + out.lineHeight * static_cast<float>(li));
    prev = 0;
    for (size_t i = l.begin; i < l.end; ++i) {
      x += m.kerning(prev, cps[i]);
      out.glyphs.push_back({cps[i], x, top});
      x += m.advance(cps[i]);
      prev = cps[i];
    }
  }
  return out;
}

// Binary search that assumes a larger size never fits once a smaller one overflows. From 10 to 20
// it tries 15; if that fits, 18 is next, otherwise 12. A null font from fontAt is measured with
// the estimated metrics.
int bestFitSize(const std::function<const Font*(int)>& fontAt, std::string_view text,
                const TextLayoutDef& def, int minSize, int maxSize) {
  minSize = std::max(minSize, 1);
  // A maximum below the minimum is raised to it, leaving one size to try.
  maxSize = std::max(maxSize, minSize);
  int lo = minSize, hi = maxSize, best = minSize;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (!layoutText(fontAt(mid), mid, text, def).overflows) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

}  // namespace bp
