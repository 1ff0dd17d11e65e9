// Canvas layout and hit test of N widgets (headless): one UiLayout pass over a canvas of
// panels holding buttons with labels, then a raycast at a point, as the event system does for
// every pointer event. Goal: 500 widgets in at most 0.2 ms.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace {

// Panels of 10 buttons, each button an Image + Button with a Text child: 2 objects per widget.
void build(bp::Scene& s, int widgets) {
  auto& canvas = s.createObject("Canvas");
  canvas.addComponent<bp::Canvas>();
  int made = 0;
  for (int p = 0; made < widgets; ++p) {
    auto& panel = s.createObject("Panel" + std::to_string(p), &canvas);
    auto* prt = panel.addComponent<bp::RectTransform>();
    prt->anchoredPosition = {-500.0f + 100.0f * (p % 10), -300.0f + 60.0f * (p / 10)};
    prt->sizeDelta = {96, 56};
    panel.addComponent<bp::Image>();
    ++made;
    for (int b = 0; b < 9 && made < widgets; ++b, ++made) {
      auto& btn = s.createObject("Button" + std::to_string(made), &panel);
      auto* rt = btn.addComponent<bp::RectTransform>();
      rt->anchoredPosition = {-40.0f + 10.0f * b, 0};
      rt->sizeDelta = {8, 8};
      btn.addComponent<bp::Image>();
      btn.addComponent<bp::Button>();
      auto& label = s.createObject("Label", &btn);
      label.addComponent<bp::RectTransform>()->fillParent();
      label.addComponent<bp::Text>()->text = "x";
    }
  }
}

void BM_LayoutAndHitTest(benchmark::State& state) {
  bp::EngineConfig c;
  c.assetDir = BAYPARK_ASSET_DIR;
  bp::Engine engine(c);
  bp::Scene& s = engine.keepAliveScene();
  build(s, static_cast<int>(state.range(0)));
  bp::UiLayout layout;
  for (auto _ : state) {
    layout.build(engine);
    benchmark::DoNotOptimize(layout.raycast({645, 362}));
  }
  state.counters["nodes"] = static_cast<double>(layout.nodes().size());
}
BENCHMARK(BM_LayoutAndHitTest)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
