// A headless engine with an empty scene and a component that records what tweens call on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/graphic.h"

namespace bp::test {

/// Records the values its operations are called with.
class Recorder : public Component {
 public:
  std::vector<float> values;
  std::vector<Vec3> vectors;
  std::vector<Color> colors;
  int done = 0;
  std::vector<int> doneArgs;

  void Record(float v) { values.push_back(v); }
  void RecordVector(Vec3 v) { vectors.push_back(v); }
  void RecordColor(Color c) { colors.push_back(c); }
  void Done() { ++done; }
  void DoneWith(int v) { doneArgs.push_back(v); }

  static void describe(TypeBuilder<Recorder>& t) {
    t.op("Record", &Recorder::Record)
        .op("RecordVector", &Recorder::RecordVector)
        .op("RecordColor", &Recorder::RecordColor)
        .op("Done", &Recorder::Done)
        .op("DoneWith", &Recorder::DoneWith);
  }
};

/// A plain drawn widget for fades.
class TestGraphic : public Graphic {
 public:
  static void describe(TypeBuilder<TestGraphic>& t) { t.inherit<Graphic>(); }
};

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : engine(EngineConfig{}) {
    registerTweenTypes(engine.types());
    engine.types().add<Recorder>("Recorder");
    engine.types().add<TestGraphic>("TestGraphic");
    engine.addSceneFolder(BAYPARK_TEST_DIR "/tween/scenes");
    EXPECT_TRUE(engine.loadScene("TweenStage"));
  }

  Scene& scene() { return engine.activeScene(); }
  GameObject& make(const std::string& name) { return scene().createObject(name); }
  Recorder& recorderOn(GameObject& o) { return *o.addComponent<Recorder>(); }
  /// Runs headless frames (1/60 s each) for `seconds` of real time.
  void run(double seconds) { engine.advance(seconds); }

  Engine engine;
};

}  // namespace bp::test
