// Components for the core tests: Recorder writes every lifecycle call into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace bp::testing {

// Being a static inside an inline function, the list is one and the same in every source file of
// the program. It keeps its entries between tests, so each test must clear it before comparing.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Component {
 public:
  Recorder() = default;
  explicit Recorder(std::string l) : label(std::move(l)) {}
  std::string label = "?";
  int calls = 0;
  static void describe(TypeBuilder<Recorder>& t) {
    t.field("label", &Recorder::label).op("Hit", &Recorder::Hit).op("Add", &Recorder::Add);
  }
  void Hit() { journal().push_back(label + ".Hit"); }
  // Adds to the sum without a journal entry, so tests of arguments check calls instead.
  void Add(int n) { calls += n; }

 protected:
  void awake() override { journal().push_back(label + ".awake"); }
  void onEnable() override { journal().push_back(label + ".enable"); }
  void start() override { journal().push_back(label + ".start"); }
  void update() override { journal().push_back(label + ".update"); }
  void lateUpdate() override { journal().push_back(label + ".late"); }
  void onDisable() override { journal().push_back(label + ".disable"); }
  void onDestroy() override { journal().push_back(label + ".destroy"); }
};

}  // namespace bp::testing
