/*
 * Loads a button from JSON text and presses it, to check how bindings in data become calls on a
 * component. build() wraps a list of bindings in a small scene, with a Recorder on Router and a
 * button named CarSelect, and gives back the loader's error or an empty string. Faults in a
 * binding's keys or target show while loading; an operation that the component lacks shows at the
 * press.
 */
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/ui/pointer_driver.h"
#include "tests/ui/ui_fixture.h"

namespace bp::test {

class UiBindingTest : public UiTest {
 protected:
  /// Builds one canvas with one button whose onClick is `bindings` (JSON text).
  std::string build(const std::string& bindings) {
    // The bindings are pasted in as they are, so they must form a complete JSON value.
    const std::string doc = R"({"objects": [
      {"name": "Router", "components": [{"type": "Recorder"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "CarSelect", "components": [
          {"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
          {"type": "Button", "onClick": )" +
                            bindings + R"(}]}]}]})";
    Scene& s = scene();
    try {
      // The file name is only a label for error messages; the scene comes from the text.
      SceneLoader(engine).build(s, nlohmann::json::parse(doc), "Bindings.json");
      s.activate();
    } catch (const SceneError& e) {
      // Only a SceneError becomes the result. Broken JSON makes the parser throw its own kind of
      // exception, which fails the test.
      return e.what();
    }
    return {};
  }
  Recorder& router() { return *scene().findByName("Router")->getComponent<Recorder>(); }
};

TEST_F(UiBindingTest, ArgumentsComeFromDataTheEventOrTheButtonsName) {
  // Comparing with an empty string prints the loader's message if the scene is refused, and stops
  // before the press.
  ASSERT_EQ(build(R"([{"target": "Router", "op": "TakeInt", "arg": 3},
                      {"target": "Router", "op": "TakeFloat", "arg": 0.5},
                      {"target": "Router", "op": "TakeBool", "arg": true},
                      {"target": "Router", "op": "TakeText", "sendName": true},
                      {"target": "Router", "op": "Ping", "component": "Recorder"}])"),
            "");
  ASSERT_TRUE(ui::pressByName(scene(), "CarSelect"));
  Recorder& r = router();
  // Bindings run in the order of the list. Stopping here on a mismatch protects the indexing
  // below.
  ASSERT_EQ(r.calls,
            (std::vector<std::string>{"TakeInt", "TakeFloat", "TakeBool", "TakeText", "Ping"}));
  EXPECT_EQ(std::get<int>(r.args[0]), 3);
  EXPECT_FLOAT_EQ(std::get<float>(r.args[1]), 0.5f);
  EXPECT_TRUE(std::get<bool>(r.args[2]));
  EXPECT_EQ(std::get<std::string>(r.args[3]), "CarSelect");
}

TEST_F(UiBindingTest, BadBindingsNameTheFileObjectAndField) {
  struct Case {
    const char* bindings;
    const char* says;
  };
  const Case cases[] = {
      {R"([{"target": "Router"}])", "no \"op\""},
      {R"([{"op": "Ping"}])", "no \"target\""},
      {R"([{"target": "Nowhere", "op": "Ping"}])", "Nowhere"},
      {R"([{"target": "Router", "op": "Ping", "arg": {"x": 1}}])", "\"arg\""},
      {R"([{"target": "Router", "op": "Ping", "colour": 1}])", "unknown binding key"},
  };
  for (const Case& k : cases) {
    const std::string error = build(k.bindings);
    EXPECT_NE(error.find("Bindings.json"), std::string::npos) << error;
    EXPECT_NE(error.find("onClick"), std::string::npos) << error;
    EXPECT_NE(error.find(k.says), std::string::npos) << k.bindings << " -> " << error;
  }
}

TEST_F(UiBindingTest, AMissingOperationIsLoggedWhenPressed) {
  ASSERT_EQ(build(R"([{"target": "Router", "op": "Ring", "component": "Recorder"}])"), "");
  // Starts after the load, so the message has to come from the press.
  LogCapture log;
  EXPECT_TRUE(ui::pressByName(scene(), "CarSelect"));
  EXPECT_TRUE(log.contains("Ring")) << log.text();
}

}  // namespace bp::test
