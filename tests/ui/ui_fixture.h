// A headless engine with the UI and render types, an empty scene and helpers that build
// widgets by code; Recorder records the operations that bindings call on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_types.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace bp::test {

// A target for bindings. Each operation adds one entry to both lists, so calls[i] belongs with
// args[i]; Ping adds an empty value to keep them in step.
class Recorder : public Component {
 public:
  std::vector<std::string> calls;
  std::vector<Value> args;
  void Ping() { record("Ping", {}); }
  void TakeInt(int v) { record("TakeInt", v); }
  void TakeFloat(float v) { record("TakeFloat", v); }
  void TakeText(std::string v) { record("TakeText", v); }
  void TakeBool(bool v) { record("TakeBool", v); }
  // Bindings find operations by the names given here. One that is not listed, such as "Ring", is
  // logged as missing at the press.
  static void describe(TypeBuilder<Recorder>& t) {
    t.op("Ping", &Recorder::Ping)
        .op("TakeInt", &Recorder::TakeInt)
        .op("TakeFloat", &Recorder::TakeFloat)
        .op("TakeText", &Recorder::TakeText)
        .op("TakeBool", &Recorder::TakeBool);
  }

 private:
  void record(const char* op, Value v) {
    calls.push_back(op);
    args.push_back(std::move(v));
  }
};

// GoogleTest makes a new fixture for each test, so engine and scene start afresh every time.
class UiTest : public ::testing::Test {
 protected:
  UiTest() : engine(config()) {
    // Types are registered before the scene is loaded, because scene data names its components by
    // type.
    registerRenderTypes(engine.types());
    registerUiTypes(engine.types());
    engine.types().add<Recorder>("Recorder");
    engine.addSceneFolder(BAYPARK_TEST_DIR "/ui/scenes");
    // ASSERT macros return from the function and cannot be used in a constructor, hence EXPECT.
    EXPECT_TRUE(engine.loadScene("Empty"));
  }
  // Static because it runs in the constructor's initialiser, before the engine exists.
  static EngineConfig config() {
    EngineConfig c;
    c.assetDir = BAYPARK_ASSET_DIR;
    return c;
  }

  Scene& scene() { return engine.activeScene(); }

  /// A canvas at the reference resolution (1280×720 headless).
  GameObject& canvas(const std::string& name = "Canvas") {
    GameObject& o = scene().createObject(name);
    o.addComponent<Canvas>();
    return o;
  }
  /// A rectangle of `size` centred at `pos` (canvas units from the parent's centre).
  GameObject& rect(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject& o = scene().createObject(name, &parent);
    auto* rt = o.addComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
  }
  Image& image(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    return *rect(parent, name, pos, size).addComponent<Image>();
  }
  Button& button(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    // The image is what presses hit and what the button tints. The object is then looked up by
    // name, so names should differ among the children of one parent.
    image(parent, name, pos, size);
    return *parent.find(name)->addComponent<Button>();
  }
  Recorder& recorder(const std::string& name = "Router") {
    return *scene().createObject(name).addComponent<Recorder>();
  }
  // With `arg` left empty, the operation gets the event's own value, such as a slider's new
  // position.
  static UiBinding bind(Recorder& r, const std::string& op, Value arg = {}) {
    UiBinding b;
    b.target = &r.gameObject();
    b.targetPath = r.gameObject().path();
    b.op = op;
    b.arg = std::move(arg);
    return b;
  }

  Engine engine;
};

}  // namespace bp::test
