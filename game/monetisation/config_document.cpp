/*
 * Turns two XML configuration documents into CommonConfig and MenuAdConfig structs, reporting the
 * first problem found as a readable message in `error`. Text passes through loadDocument, which
 * checks the bytes and character references before the parser sees them, then the attributes and
 * root name of the parsed tree. The small readers (text, list, integer, seconds) then fetch one
 * attribute each and prefix failures with its element and attribute name. Number parsing is
 * strict: a value must be consumed to its last character or it is refused. Results count only when
 * a parse function returns true, since a late failure can leave the struct partly filled.
 */
#include "game/monetisation/config_document.h"

#include <pugixml.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/monetisation/desktop_ad_behaviour.h"

namespace {

// Strips spaces, tabs and line breaks from both ends. The result is a view into the caller's text,
// so it must not outlive that text.
std::string_view trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && space(s.back()))
    s.remove_suffix(1);
  return s;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool validUtf8(std::string_view s) {
  // Bytes are read as unsigned, so the lead-byte masks and comparisons work whether or not plain
  // char is signed.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    // The lead byte tells how many continuation bytes follow (n) and gives the top bits of the
    // code point. For E2 82 AC, n is 2 and cp goes 0x02, 0x82, 0x20AC.
    const unsigned c = *p;
    int n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++p;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence needs n bytes after the lead byte; checking here keeps the loop below from
    // reading past the end of a truncated document.
    if (end - p <= n) return false;
    for (int i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses code points that a shorter sequence could hold: C0 80 decodes to 0, which is below
    // 0x80, so a two-byte form is not allowed for it.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    p += n + 1;
  }
  return true;
}

// False when the text holds a control character below 0x20 other than tab, line feed or carriage
// return.
bool plainText(std::string_view s) {
  // The unsigned type matters: as signed chars, the bytes of non-ASCII UTF-8 letters would be
  // negative and count as controls.
  for (unsigned char c : s)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

// A code point that UTF-8 can carry inside a C string: not 0, not a surrogate, at most U+10FFFF.
// (Other controls pass here and are refused in the values that are read.)
bool encodable(uint64_t c) {
  return c != 0 && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// Every character reference ("&#65;", "&#x41;") outside comments, CDATA sections and processing
// instructions must name an encodable code point: the parser would write a surrogate or a value
// past U+10FFFF as bytes that are not UTF-8, and "&#0;" would silently cut a value short.
bool characterReferencesAreCharacters(std::string_view xml, std::string& error) {
  size_t i = 0;
  while ((i = xml.find_first_of("<&", i)) != std::string_view::npos) {
    if (xml[i] == '<') {
      const std::string_view rest = xml.substr(i);
      const char* close = rest.starts_with("<!--")        ? "-->"
                          : rest.starts_with("<![CDATA[") ? "]]>"
                          : rest.starts_with("<?")        ? "?>"
                                                          : nullptr;
      // For an ordinary tag, only the "<" is stepped over, so references inside its attribute
      // values are still scanned.
      if (!close) {
        ++i;
        continue;
      }
      const size_t end = xml.find(close, i + 2);
      if (end == std::string_view::npos) return true;  // the parser reports the open section
      i = end + 3;
      continue;
    }
    const size_t start = i++;
    // Named entities such as "&amp;" are not numeric references; the search resumes right after
    // the "&".
    if (i >= xml.size() || xml[i] != '#') continue;
    ++i;
    const bool hex = i < xml.size() && xml[i] == 'x';
    if (hex) ++i;
    uint64_t code = 0;
    size_t digits = 0;
    for (; i < xml.size(); ++i, ++digits) {
      const char c = xml[i];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) break;
      // The clamp to 0x110000, one past the largest code point, keeps a long run of digits from
      // overflowing 64 bits and wrapping round to an acceptable value. Once reached, later digits
      // cannot bring the code back below it, so it is still refused.
      code = std::min<uint64_t>(code * (hex ? 16 : 10) + static_cast<uint64_t>(d), 0x110000);
    }
    if (i >= xml.size() || xml[i] != ';' || digits == 0) continue;  // left to the parser
    if (!encodable(code)) {
      // The quoted reference is cut to 24 bytes, so a reference with thousands of digits does not
      // flood the message.
      const std::string_view ref = xml.substr(start, std::min<size_t>(i + 1 - start, 24));
      error =
          fmt::format("the character reference \"{}\" at byte {} is not a character", ref, start);
      return false;
    }
  }
  return true;
}

// No element of the document carries an attribute twice (XML calls that ill-formed; the
// parser would quietly keep the first).
bool attributesUnique(const pugi::xml_node& top, std::string& error) {
  std::vector<std::string_view> names;
  pugi::xml_node n = top;
  while (n) {
    // Elements with fewer than two attributes cannot hold a duplicate, so they skip the copying
    // and sorting.
    if (n.type() == pugi::node_element && n.first_attribute() &&
        n.first_attribute().next_attribute()) {
      names.clear();
      for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        names.emplace_back(a.name());
      std::sort(names.begin(), names.end());
      // Sorting puts equal names side by side: b, a, b becomes a, b, b, and the pair of b is found
      // without comparing each name with all the others.
      if (auto d = std::adjacent_find(names.begin(), names.end()); d != names.end()) {
        error = fmt::format("element \"{}\" has the attribute \"{}\" twice", n.name(), *d);
        return false;
      }
    }
    // Depth first, without recursion (a deep document cannot exhaust the stack).
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    // From a node without children, climb until an ancestor has a next sibling. Reaching `top`
    // means the whole tree has been visited; its own siblings are not entered.
    while (n && n != top && !n.next_sibling())
      n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
  return true;
}

// Loads the document; refuses DOCTYPEs, non-UTF-8 bytes, character references to no character,
// a duplicated attribute and a root of another name.
bool loadDocument(std::string_view xml, const char* rootName, pugi::xml_document& doc,
                  pugi::xml_node& root, std::string& error) {
  if (!validUtf8(xml)) {
    error = "the document is not valid UTF-8";
    return false;
  }
  if (!characterReferencesAreCharacters(xml, error)) return false;
  // The default flags drop a DOCTYPE silently; parse_doctype keeps it as a node, which the loop
  // further down needs in order to refuse it.
  const unsigned flags = pugi::parse_default | pugi::parse_doctype;
  const pugi::xml_parse_result r =
      doc.load_buffer(xml.data(), xml.size(), flags, pugi::encoding_utf8);
  if (!r) {
    error = std::string(r.description()) + " at byte " + std::to_string(r.offset);
    return false;
  }
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype) {
      error = "a DOCTYPE is not allowed";
      return false;
    }
  if (!attributesUnique(doc, error)) return false;
  // With no root element this is a null node whose name is empty, so the name check below also
  // rejects that case. `root` is a handle into `doc` and is valid only while `doc` lives.
  root = doc.document_element();
  if (std::string_view(root.name()) != rootName) {
    error =
        "the root element is \"" + std::string(root.name()) + "\", expected \"" + rootName + "\"";
    return false;
  }
  return true;
}

// Builds the common start of an error message, to which callers append the reason, for example:
// element "Coins" attribute "RateCoins": missing.
std::string where(const char* element, const std::string& attribute) {
  return "element \"" + std::string(element) + "\" attribute \"" + attribute + "\": ";
}

// The direct child `element` of `root` (null when absent); false with `error` when there are
// two, as only one of them could be meant.
bool single(pugi::xml_node root, const char* element, pugi::xml_node& out, std::string& error) {
  // Absence is not an error here, so optional elements can use this check too; text() adds the
  // rule that the element must exist.
  out = root.child(element);
  if (out && out.next_sibling(element)) {
    error = fmt::format("element \"{}\" appears twice", element);
    return false;
  }
  return true;
}

// Reads an attribute's text from a direct child of `root`.
bool text(pugi::xml_node root, const char* element, const std::string& attribute, std::string& out,
          std::string& error) {
  pugi::xml_node e;
  if (!single(root, element, e, error)) return false;
  if (!e) {
    error = fmt::format("element \"{}\" is missing", element);
    return false;
  }
  pugi::xml_attribute a = e.attribute(attribute.c_str());
  if (!a) {
    error = where(element, attribute) + "missing";
    return false;
  }
  // An empty value is accepted as text; the number and list parsers are what refuse emptiness.
  // `out` is already overwritten if the control character check then fails.
  out = a.value();
  if (!plainText(out)) {
    error = where(element, attribute) + "control characters in the value";
    return false;
  }
  return true;
}

// Reads an attribute as whole numbers joined by "_". On success `out` holds at least one number,
// because ParseIntList refuses an empty piece; on failure it is unchanged.
bool list(pugi::xml_node root, const char* element, const char* attribute, std::vector<int>& out,
          std::string& error) {
  std::string value;
  if (!text(root, element, attribute, value, error)) return false;
  if (!ParseIntList(value, out, error)) {
    error = where(element, attribute) + error;
    return false;
  }
  return true;
}

// Reads an attribute as a 32-bit whole number. Negative values pass here; callers that need an
// amount follow up with notNegative.
bool integer(pugi::xml_node root, const char* element, const char* attribute, int& out,
             std::string& error) {
  std::string value;
  if (!text(root, element, attribute, value, error)) return false;
  if (!ParseConfigInt(value, out, error)) {
    error = where(element, attribute) + error;
    return false;
  }
  return true;
}

// Reads an attribute as a finite decimal number, which may be negative; the sign is checked later
// by the caller.
bool seconds(pugi::xml_node root, const char* element, const char* attribute, float& out,
             std::string& error) {
  std::string value;
  if (!text(root, element, attribute, value, error)) return false;
  if (!ParseConfigSeconds(value, out, error)) {
    error = where(element, attribute) + error;
    return false;
  }
  return true;
}

// Splits at the first "_", so "a_b_c" gives "a" and "b_c". Only a missing separator is an error,
// and its message carries no location, which callers add with where().
bool pushIds(std::string_view value, PushIds& out, std::string& error) {
  const size_t bar = value.find('_');
  if (bar == std::string_view::npos) {
    error = fmt::format("expected two ids joined by \"_\", got \"{}\"", value);
    return false;
  }
  out.pushAppId = std::string(value.substr(0, bar));
  out.projectId = std::string(value.substr(bar + 1));
  return true;
}

}  // namespace

namespace {

// `s` without a leading "+"; false unless a digit (or, with `point`, a decimal point) follows
// the one sign a number may have ("+-5", "-+5" and "--5" are not numbers).
bool signThenDigit(std::string_view& s, bool point) {
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  const size_t at = !plus && !s.empty() && s.front() == '-' ? 1 : 0;
  if (at >= s.size()) return false;
  const char c = s[at];
  return (c >= '0' && c <= '9') || (point && c == '.');
}

}  // namespace

// Parses a whole number with optional surrounding whitespace and one optional sign: " +7 " is
// trimmed to "+7", loses its plus and gives 7. `out` is written only on success, and messages
// quote the text as it was given, untrimmed.
bool ParseConfigInt(std::string_view text, int& out, std::string& error) {
  std::string_view s = trim(text);
  // std::from_chars does not accept a leading "+", so signThenDigit removes it from `s` as well as
  // checking what follows.
  if (!signThenDigit(s, false)) {
    error = fmt::format("\"{}\" is not a whole number", text);
    return false;
  }
  int v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) {
    error = fmt::format("\"{}\" is outside the 32-bit range", text);
    return false;
  }
  // from_chars stops at the first character it cannot use and still reports success, so "12x"
  // would pass as 12 without the test that parsing reached the end.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    error = fmt::format("\"{}\" is not a whole number", text);
    return false;
  }
  out = v;
  return true;
}

// Parses a decimal number such as "2.5" or ".5", independent of the locale. `out` is written only
// on success.
bool ParseConfigSeconds(std::string_view text, float& out, std::string& error) {
  std::string_view s = trim(text);
  float v = 0.0f;
  // Starts out as a failure, so text refused by signThenDigit takes the same error path as text
  // from_chars cannot read.
  std::from_chars_result r{s.data(), std::errc::invalid_argument};
  // signThenDigit demands a digit or point, which also shuts out "inf" and "nan". The fixed format
  // leaves an exponent unread, so "1e3" stops at the "e" and fails the end test below.
  if (signThenDigit(s, true))
    r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) {
    error = fmt::format("\"{}\" is not a number of seconds", text);
    return false;
  }
  out = v;
  return true;
}

// Splits on "_" and parses each piece: "3_5_8" gives 3, 5, 8. Empty text, a doubled "_" and a
// leading or trailing "_" are errors, since each leaves an empty piece.
bool ParseIntList(std::string_view text, std::vector<int>& out, std::string& error) {
  std::vector<int> values;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('_', start);
    const std::string_view piece =
        text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    int v = 0;
    // Tested apart from the number parser to give a clearer message. After a trailing "_", `start`
    // equals the text length, which substr accepts and returns as empty.
    if (trim(piece).empty()) {
      error = fmt::format("empty piece in the list \"{}\"", text);
      return false;
    }
    if (!ParseConfigInt(piece, v, error)) {
      error = "piece " + std::to_string(values.size() + 1) + " of \"" + std::string(text) +
              "\": " + error;
      return false;
    }
    values.push_back(v);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  // Values are gathered in a local vector and moved over at the end, so a failed parse leaves the
  // caller's list as it was.
  out = std::move(values);
  return true;
}

namespace {
// Coins and delays are amounts: a negative one would take cash away or schedule in the past.
bool notNegative(double v, const char* element, const char* attribute, std::string& error) {
  if (v >= 0) return true;
  error = where(element, attribute) + fmt::format("{} is negative, expected 0 or more", v);
  return false;
}

// Checks that each code in a rotation list is 0 to 3. Positions in the message count from 1,
// matching the piece numbers ParseIntList reports.
bool networkCodes(const std::vector<int>& list, const char* attribute, std::string& error) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] < 0 || list[i] > 3) {
      error = where("AdType", attribute) +
              fmt::format("piece {} is {}, a network code is 0 to 3", i + 1, list[i]);
      return false;
    }
  return true;
}
}  // namespace

// Fills `c` from a document whose root is "GameData". Elements are required except Notification,
// moregames and DesktopAds, which may be absent but not repeated.
bool ParseCommonConfig(std::string_view xml, CommonConfig& c, std::string& error) {
  pugi::xml_document doc;
  pugi::xml_node root;
  if (!loadDocument(xml, "GameData", doc, root, error)) return false;
  // Clears values left from an earlier parse. A document that fails to load leaves `c` untouched,
  // while a failure after this point leaves it partly filled.
  c = CommonConfig{};
  if (!list(root, "PopUpLvls", "RateInLvls", c.RatingPopInLevels, error)) return false;
  if (!list(root, "PopUpLvls", "ShareInLvls", c.SharingPopInLevels, error)) return false;
  if (!integer(root, "Coins", "RateCoins", c.RateCoins, error) ||
      !notNegative(c.RateCoins, "Coins", "RateCoins", error))
    return false;
  if (!integer(root, "Coins", "ShareCoins", c.ShareCoins, error) ||
      !notNegative(c.ShareCoins, "Coins", "ShareCoins", error))
    return false;
  if (!list(root, "AdType", "RotationType", c.RotationAdsList, error) ||
      !networkCodes(c.RotationAdsList, "RotationType", error))
    return false;
  if (!list(root, "AdType", "RotationRewardType", c.RotationVideoAdsList, error) ||
      !networkCodes(c.RotationVideoAdsList, "RotationRewardType", error))
    return false;
  if (!text(root, "Desc", "RateDesc", c.RateDesc, error)) return false;
  if (!text(root, "Desc", "ShareDesc", c.ShareDesc, error)) return false;
  if (!seconds(root, "Addelay", "lcaddelay", c.LcAdDelay, error)) return false;
  if (!seconds(root, "Addelay", "lfaddelay", c.LfAdDelay, error)) return false;
  if (!seconds(root, "Addelay", "prelfdelay", c.PreLfAdDelay, error)) return false;
  if (!seconds(root, "Addelay", "upldelay", c.LsAdDelay, error)) return false;
  if (!integer(root, "Addelay", "Addelay", c.AdDelay, error)) return false;
  // The five delays are checked together after reading; the whole-number one is cast to float just
  // so that it fits the same table.
  const std::pair<float, const char*> delays[] = {{c.LcAdDelay, "lcaddelay"},
                                                  {c.LfAdDelay, "lfaddelay"},
                                                  {c.PreLfAdDelay, "prelfdelay"},
                                                  {c.LsAdDelay, "upldelay"},
                                                  {static_cast<float>(c.AdDelay), "Addelay"}};
  for (const auto& [value, attribute] : delays)
    if (!notNegative(value, "Addelay", attribute, error)) return false;
  if (!text(root, "shareLink", "urlFB", c.ShareUrl, error)) return false;
  if (!list(root, "AdIn", "pages", c.pages, error)) return false;
  if (c.pages.size() > 6) {
    error = where("AdIn", "pages") + std::to_string(c.pages.size()) +
            " pieces, at most 6 page switches";
    return false;
  }
  pugi::xml_node notification, mg, desktop;
  // Looks up the optional elements up front, so a repeated one is refused even when nothing would
  // be read from it. An absent one leaves a null node, which skips its block below.
  if (!single(root, "Notification", notification, error) || !single(root, "moregames", mg, error) ||
      !single(root, "DesktopAds", desktop, error))
    return false;
  if (notification) {
    std::string value;
    if (!text(root, "Notification", "onesignal", value, error)) return false;
    PushIds ids;
    if (!pushIds(value, ids, error)) {
      error = where("Notification", "onesignal") + error;
      return false;
    }
    c.push = ids;
  }
  if (mg) {
    // Set by the element's presence alone, even if it carries no image links.
    c.hasMoreGames = true;
    for (int i = 1; i <= 10; ++i) {
      const std::string name = "mgImgLink" + std::to_string(i);
      // A numbered attribute may be left out; one that is present is read through text(), so the
      // control character check applies to it as well.
      if (!mg.attribute(name.c_str())) continue;
      std::string value;
      if (!text(root, "moregames", name, value, error)) return false;
      c.MgImgLinkList.push_back(value);
    }
    for (size_t i = 1; i <= c.MgImgLinkList.size(); ++i) {
      const std::string name = "mgLinkto" + std::to_string(i);
      if (!mg.attribute(name.c_str())) continue;
      std::string value;
      if (!text(root, "moregames", name, value, error)) return false;
      c.MgLinkToList.push_back(value);
    }
  }
  if (desktop) {
    std::string value;
    if (!text(root, "DesktopAds", "networks", value, error)) return false;
    // The parsed behaviours are thrown away: parsing here only makes a malformed value fail with
    // the rest of the document. What is kept is the original string.
    DesktopAdBehaviours behaviours{};
    if (std::string why = ParseDesktopAdBehaviours(value, behaviours); !why.empty()) {
      error = where("DesktopAds", "networks") + why;
      return false;
    }
    c.desktopAds = value;
  }
  return true;
}

// Fills `m` from a document whose root is "games", using the element named after `packageId`, or
// "common" when that one is absent. The two are not merged: an attribute missing from the game's
// own element is an error, even if "common" has it.
bool ParseMenuAdConfig(std::string_view xml, std::string_view packageId, MenuAdConfig& m,
                       std::string& error) {
  pugi::xml_document doc;
  pugi::xml_node root;
  if (!loadDocument(xml, "games", doc, root, error)) return false;
  m = MenuAdConfig{};
  // The game's own element and "common" are both read (one in place of the other), so each may
  // be given once; other games' elements are theirs.
  const std::string own(packageId);
  pugi::xml_node chosen, common;
  if (!single(root, own.c_str(), chosen, error) || !single(root, "common", common, error))
    return false;
  // Must be recorded before the fallback below, after which `chosen` no longer tells which element
  // was found.
  m.ownElement = static_cast<bool>(chosen);
  if (!chosen) chosen = common;
  if (!chosen) {
    error = fmt::format("neither an element \"{}\" nor \"common\"", packageId);
    return false;
  }
  // Messages name the element actually read, so a fault in "common" is not blamed on the game's
  // own element. The pointer belongs to `doc`.
  const char* element = chosen.name();
  struct Attr {
    const char* name;
    std::string* out;
  } attrs[] = {{"mimg", &m.MenuAdImgLink},
               {"linkto", &m.MenuAdLinkTo},
               {"MgLink", &m.MgLink},
               {"exitLink", &m.ExitLink}};
  // The four links must be present but may be empty.
  for (const Attr& a : attrs) {
    pugi::xml_attribute at = chosen.attribute(a.name);
    if (!at) {
      error = where(element, a.name) + "missing";
      return false;
    }
    *a.out = at.value();
    if (!plainText(*a.out)) {
      error = where(element, a.name) + "control characters in the value";
      return false;
    }
  }
  // Push ids are taken only from the game's own element; an "onesignal" attribute on "common" is
  // ignored when that is the fallback. Leaving it out is not an error.
  if (m.ownElement)
    if (pugi::xml_attribute at = chosen.attribute("onesignal")) {
      if (!plainText(at.value())) {
        error = where(element, "onesignal") + "control characters in the value";
        return false;
      }
      PushIds ids;
      if (!pushIds(at.value(), ids, error)) {
        error = where(element, "onesignal") + error;
        return false;
      }
      m.push = ids;
    }
  return true;
}
