// Fuzzes the configuration documents' parser and list decoding
// (game/monetisation/config_document.h). A document either parses into values the scheduler
// can use (1 to 6 page switches, non-empty rotations, at most 10 more-games images and no more
// target links than images, a desktop advert behaviour that applies) or is refused with an error; a
// list either decodes into numbers that encode back to an equal list or is refused. Anything else -
// a crash, a sanitiser report, a value that breaks those rules - is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/monetisation/config_document.h"
#include "game/monetisation/desktop_ad_behaviour.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "config document fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  CommonConfig c;
  if (ParseCommonConfig(text, c, error)) {
    if (c.pages.empty() || c.pages.size() > 6) finding("page switches out of 1..6");
    if (c.RotationAdsList.empty() || c.RotationVideoAdsList.empty()) finding("an empty rotation");
    if (c.MgImgLinkList.size() > 10) finding("more than 10 more-games images");
    if (c.MgLinkToList.size() > c.MgImgLinkList.size()) finding("more target links than images");
    DesktopAdBehaviours behaviours{};
    if (c.desktopAds && !ParseDesktopAdBehaviours(*c.desktopAds, behaviours).empty())
      finding("a desktop advert behaviour that does not apply");
  } else if (error.empty()) {
    finding("a refused document without an error");
  }
  MenuAdConfig m;
  if (!ParseMenuAdConfig(text, "com.baypark.carparking", m, error) && error.empty())
    finding("a refused menu-ad document without an error");
  std::vector<int> list;
  if (ParseIntList(text, list, error)) {
    std::string joined;
    for (size_t i = 0; i < list.size(); ++i)
      joined += (i ? "_" : "") + std::to_string(list[i]);
    std::vector<int> again;
    if (!ParseIntList(joined, again, error) || again != list)
      finding("a list that does not round-trip");
  }
  return 0;
}
