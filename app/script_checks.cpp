/*
 * Evaluates one script condition at a time: the text is split into words, the first word and the
 * word count pick a branch, and the game's present state is compared as text with what was
 * expected. Conditions on the scene, prefs, text, activity and shared state change nothing and can
 * be repeated. The page and logged conditions instead search the captured log and use up what they
 * match through one shared cursor, so their order in a script matters.
 */
#include "app/script_checks.h"

#include <fmt/format.h>

#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "app/runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"
#include "game/core/static_variables.h"

namespace baypark {

namespace {

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;)
    out.push_back(w);
  return out;
}

// Everything after the first `n` words, spacing inside kept.
std::string after(const std::string& s, int n) {
  size_t i = 0;
  // Each pass skips blanks and then one word, leaving i on the blank behind it. With n = 2, "text
  // Hud/Title Bay  Park" gives "Bay  Park"; a string that ends within those n words gives "".
  for (int k = 0; k < n; ++k) {
    i = s.find_first_not_of(" \t", i);
    i = s.find_first_of(" \t", i);
    if (i == std::string::npos) return {};
  }
  i = s.find_first_not_of(" \t", i);
  return i == std::string::npos ? std::string() : s.substr(i);
}

bp::GameObject* findObject(GameRuntime& game, const std::string& path) {
  if (bp::GameObject* o = game.engine().activeScene().find(path)) return o;
  return game.engine().keepAliveScene().find(path);
}

}  // namespace

ScriptChecks::ScriptChecks(GameRuntime& game)
    : game_(game), log_(std::make_unique<bp::LogCapture>()) {}

// Defined here because the header only forward-declares LogCapture, and unique_ptr needs the
// complete type to delete it.
ScriptChecks::~ScriptChecks() = default;

std::string ScriptChecks::matchLog(const std::string& text) {
  const auto& lines = log_->lines();
  for (size_t i = logCursor_; i < lines.size(); ++i) {
    // Our own "script: ..." lines quote conditions: they never count as the game's.
    if (lines[i].find("script: ") != std::string::npos ||
        lines[i].find("input script line") != std::string::npos)
      continue;
    if (lines[i].find(text) != std::string::npos) {
      logCursor_ = i + 1;
      return {};
    }
  }
  return fmt::format("no log line with \"{}\" after the last one matched", text);
}

std::string ScriptChecks::check(const std::string& condition) {
  const std::vector<std::string> w = words(condition);
  if (w.empty()) return "empty condition";
  const std::string& kind = w[0];
  bp::Engine& engine = game_.engine();

  if (kind == "scene" && w.size() == 2) {
    const std::string& now = engine.activeScene().name();
    return now == w[1] ? "" : fmt::format("the scene is \"{}\"", now);
  }
  // At least three words are needed, so an entry holding an empty string cannot be expected this
  // way. The word "absent" is reserved: it is tested before the value is compared.
  if (kind == "pref" && w.size() >= 3) {
    const std::string want = after(condition, 2);
    for (const bp::PrefEntry& e : game_.prefs().entries()) {
      if (e.key != w[1]) continue;
      if (want == "absent") return fmt::format("{} holds \"{}\"", w[1], e.value);
      return e.value == want ? "" : fmt::format("{} holds \"{}\"", w[1], e.value);
    }
    return want == "absent" ? "" : fmt::format("{} is not saved", w[1]);
  }
  // Two words are enough: "text PATH" with no value expects the object to read as the empty
  // string.
  if (kind == "text" && w.size() >= 2) {
    const std::string want = after(condition, 2);
    bp::GameObject* o = findObject(game_, w[1]);
    if (!o) return fmt::format("no object \"{}\"", w[1]);
    std::string got;
    if (auto* t = o->getComponent<bp::Text>())
      got = t->text;
    else if (auto* m = o->getComponent<bp::TextMesh>())
      got = m->text;
    else
      return fmt::format("\"{}\" has no text", w[1]);
    return got == want ? "" : fmt::format("it reads \"{}\"", got);
  }
  if ((kind == "active" || kind == "inactive") && w.size() == 2) {
    bp::GameObject* o = findObject(game_, w[1]);
    // A missing object counts as not active, so "inactive PATH" holds for a path that finds
    // nothing, while "active PATH" fails with "no object".
    const bool active = o && o->activeInHierarchy();
    if (active == (kind == "active")) return {};
    return o ? fmt::format("it is {}", active ? "active" : "inactive")
             : fmt::format("no object \"{}\"", w[1]);
  }
  if (kind == "state" && w.size() == 3) {
    StaticVariables& sv = StaticVariables::of(engine);
    // These are the only names a state condition accepts. The getters capture by reference and
    // just the requested one is called, so the value is read at the moment of the check; numbers
    // are compared in decimal form, 2 as "2".
    const std::map<std::string, std::function<std::string()>> fields = {
        {"enum_GameState", [&] { return std::string(bp::enumName(sv.enum_GameState)); }},
        {"enum_MenuState", [&] { return std::string(bp::enumName(sv.enum_MenuState)); }},
        {"mCurrentScene", [&] { return std::string(bp::enumName(sv.mCurrentScene)); }},
        {"sv_ilevelSelected", [&] { return std::to_string(sv.sv_ilevelSelected); }},
        {"sv_iselectedCar", [&] { return std::to_string(sv.sv_iselectedCar); }},
        {"currentVehicleNum", [&] { return std::to_string(sv.currentVehicleNum); }},
        {"sv_iInitialLevel", [&] { return std::to_string(sv.sv_iInitialLevel); }},
        {"sv_iThemeNumber", [&] { return std::to_string(sv.sv_iThemeNumber); }},
        {"sv_sLoadScene", [&] { return sv.sv_sLoadScene; }},
    };
    auto it = fields.find(w[1]);
    if (it == fields.end()) return fmt::format("no shared-state field \"{}\"", w[1]);
    const std::string got = it->second();
    return got == w[2] ? "" : fmt::format("{} is {}", w[1], got);
  }
  if (kind == "page" && w.size() == 2) return matchLog("RunActions pageType=" + w[1]);
  if (kind == "logged" && w.size() >= 2) return matchLog(after(condition, 1));
  return fmt::format(
      "condition \"{}\" is not understood (scene, pref, text, active, inactive, "
      "state, page or logged)",
      condition);
}

}  // namespace baypark
