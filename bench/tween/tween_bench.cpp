// Cost of running tweens: 1,000 of them on as many objects, a mix of moves, scales, local
// rotations, fades and value tweens with a named update operation, all looping so that none
// ends during the measurement. The goal is at most 0.2 ms per frame for the tween update.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace {

class Bar : public bp::Component {
 public:
  float fill = 0.0f;
  void SetFill(float v) { fill = v; }
  static void describe(bp::TypeBuilder<Bar>& t) { t.op("SetFill", &Bar::SetFill); }
};

class Sprite : public bp::Graphic {};

struct Stage {
  bp::Engine engine{bp::EngineConfig{}};
  bp::Scene* scene = nullptr;

  explicit Stage(int tweens, bool namedCallbacks) {
    engine.types().add<Bar>("Bar");
    engine.types().add<Sprite>("Sprite");
    scene = &engine.keepAliveScene();  // a live scene without any scene file
    for (int i = 0; i < tweens; ++i) {
      bp::GameObject& o = scene->createObject(std::string(1, 'T').append(std::to_string(i)));
      bp::TweenDef d{.duration = 1.0f + 0.001f * i,
                     .ease = static_cast<bp::Ease>(i % 32),
                     .loop = bp::LoopType::PingPong};
      switch (i % 5) {
        case 0:
          bp::tween::moveTo(o, {0, 0, 10}, d);
          break;
        case 1:
          bp::tween::scaleTo(o, {2, 2, 2}, d);
          break;
        case 2:
          bp::tween::rotateAroundLocal(o, {0, 1, 0}, 90.0f, d);
          break;
        case 3:
          bp::tween::fadeTo(*o.addComponent<Sprite>(), 0.0f, d);
          break;
        case 4:
          o.addComponent<Bar>();
          if (namedCallbacks) d.onUpdate.op = "SetFill";
          bp::tween::value(o, 0.0f, 1.0f, d);
          break;
      }
    }
  }
};

// The tween system's own work per frame.
void BM_TweenUpdate(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), state.range(1) != 0);
  auto& system = stage.scene->system<bp::TweenSystem>();
  stage.engine.step();
  for (auto _ : state) {
    stage.engine.time().deltaTime = 1.0f / 60.0f;
    stage.engine.time().frameCount += 1;
    system.update();
  }
  if (system.countRunning() != state.range(0)) state.SkipWithError("tweens ended early");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdate)
    ->ArgsProduct({{100, 1000}, {0, 1}})
    ->ArgNames({"tweens", "namedOps"})
    ->Unit(benchmark::kMicrosecond);

// A whole headless engine frame with the same tweens (components' and systems' hooks).
void BM_FrameWithTweens(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), true);
  for (auto _ : state)
    stage.engine.step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(1000)->ArgName("tweens")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
