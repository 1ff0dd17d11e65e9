/*
 * Works in two steps: the command line is first judged on its text alone, then carried out on an
 * open store. The second step indexes its arguments without looking at their number again, so it
 * may only be given a command for which the first returned an empty string. Values and listings go
 * to one stream and failures to the other, and the return value serves as the exit status.
 */
#include "app/prefs_command.h"

#include "app/options.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace baypark {
namespace {

// The options' number rules ("+7", " 5" and "0x1p3" are refused here as there).
bool parseInt(const std::string& s, int32_t& out) {
  const std::optional<int32_t> v = parseInt32(s);
  if (v) out = *v;
  return v.has_value();
}

bool parseFloat(const std::string& s, float& out) {
  const std::optional<float> v = parseFloat32(s);
  if (v) out = *v;
  return v.has_value();
}

bool hasControlCharacter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Where char is signed, the bytes of accented letters are negative and would pass as below
    // 0x20. As unsigned, 0xC3 is 195 rather than -61, so UTF-8 keys are accepted.
    return u < 0x20 || u == 0x7f;
  });
}

}  // namespace

std::string checkPrefsCommand(const std::vector<std::string>& a) {
  if (a.empty()) return "prefs: expected list, get KEY, set KEY int|float|text VALUE or delete KEY";
  const std::string& verb = a[0];
  // This runs before the verb is recognised, and leaves out list, which refuses every argument
  // with its own message. The key is escaped so that a newline in it can't split the one-line
  // error.
  if (a.size() >= 2 && verb != "list" && hasControlCharacter(a[1]))
    return fmt::format("prefs {}: a key may not hold control characters (\"{}\")", verb,
                       bp::escaped(a[1]));
  if (verb == "list") return a.size() == 1 ? "" : "prefs list: takes no arguments";
  if (verb == "get" || verb == "delete")
    return a.size() == 2 && !a[1].empty() ? "" : fmt::format("prefs {}: expected one KEY", verb);
  if (verb == "set") {
    if (a.size() != 4 || a[1].empty()) return "prefs set: expected KEY int|float|text VALUE";
    const std::string& type = a[2];
    if (type == "int") {
      int32_t v;
      // Only the verdict counts here and v is thrown away. "2147483647" passes, while "2147483648"
      // is one past the 32-bit range and is refused.
      return parseInt(a[3], v) ? ""
                               : fmt::format("prefs set: \"{}\" is not a 32-bit integer", a[3]);
    }
    if (type == "float") {
      float v;
      return parseFloat(a[3], v) ? "" : fmt::format("prefs set: \"{}\" is not a number", a[3]);
    }
    if (type == "text") return "";
    return fmt::format("prefs set: type must be int, float or text, not \"{}\"", type);
  }
  return fmt::format("prefs: unknown command \"{}\" (list, get, set, delete)", verb);
}

int runPrefsCommand(bp::Prefs& prefs, const std::vector<std::string>& a, std::ostream& out,
                    std::ostream& err) {
  const std::string& verb = a[0];
  if (verb == "list") {
    for (const auto& e : prefs.entries())
      out << bp::escaped(e.key) << '\t' << bp::prefTypeName(e.type) << '\t' << bp::escaped(e.value)
          << '\n';
    return 0;
  }
  if (verb == "get") {
    if (!prefs.hasKey(a[1])) {
      err << "prefs get: no key \"" << a[1] << "\"\n";
      return 1;
    }
    // Reading the entry's text avoids choosing a getter by type, so int, float and text values all
    // print the same way.
    for (const auto& e : prefs.entries())
      if (e.key == a[1]) out << e.value << '\n';
    return 0;
  }
  // A change counts only once it is on disk: a store kept in memory takes it and loses it.
  const auto durable = [&](bool ok) {
    if (ok && prefs.notSavedReason().empty()) return 0;
    // The reason is empty when the call itself returned false without the store giving a cause,
    // hence the general text.
    err << "prefs " << verb << ": not saved: "
        << (prefs.notSavedReason().empty() ? std::string("the write failed")
                                           : prefs.notSavedReason())
        << '\n';
    return 1;
  };
  if (verb == "delete") return durable(prefs.deleteKey(a[1]));
  // set
  bool ok = false;
  if (a[2] == "int") {
    // The parse result can be ignored because checkPrefsCommand has already accepted the same text
    // by the same rules.
    int32_t v = 0;
    parseInt(a[3], v);
    ok = prefs.setInt(a[1], v);
  } else if (a[2] == "float") {
    float v = 0;
    parseFloat(a[3], v);
    ok = prefs.setFloat(a[1], v);
  } else {
    ok = prefs.setString(a[1], a[3]);
  }
  return durable(ok);
}

}  // namespace baypark
