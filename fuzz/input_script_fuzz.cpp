// Fuzzes the input-script parser (engine/input/input_script.h). A script either parses into
// actions that can all be played (finite times from 0 to the limit, in order; finite values and
// positions) or gives one error naming the file and line, with no actions. Anything else -
// a crash, a sanitiser report, an action that could never be played - is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/input/input_script.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "input script fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bp::InputScript s = bp::InputScript::parse(text, "fuzz.txt");
  if (!s.ok()) {
    if (!s.actions.empty()) finding("an error with actions left");
    if (s.error.rfind("fuzz.txt:", 0) != 0) finding("an error that names no file and line");
    return 0;
  }
  double last = 0.0;
  int section = 0;
  for (const bp::ScriptAction& a : s.actions) {
    if (!std::isfinite(a.time) || a.time < 0.0 || a.time > bp::kMaxScriptSeconds)
      finding("a time that cannot be played");
    // In order: by section (a wait ends one), then by time.
    if (a.section < section) finding("actions out of section order");
    if (a.section == section && a.time < last) finding("actions out of time order");
    if (a.section != section) section = a.section;
    last = a.time;
    if (!std::isfinite(a.value) || !std::isfinite(a.position.x) || !std::isfinite(a.position.y) ||
        !std::isfinite(a.timeout))
      finding("a value or position that is not finite");
    if (a.line < 1) finding("an action without its line");
  }
  return 0;
}
