// MaterialOffsetChange: a scrolling texture (a conveyor, running water, a moving sign). Every
// frame: with Xaxis, Xoffset := game time (scaled seconds since the game started) × scrollSpeed;
// else with Yaxis, Yoffset := game time × scrollSpeed, negated when DownToTop. Then the "_MainTex"
// offset of the renderer's material is set to (Xoffset, Yoffset). The renderer (rend) is the
// object's own, taken at start-up.
#pragma once

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace bp {
class MeshRenderer;
}

class MaterialOffsetChange : public bp::Component {
 public:
  /// Texture lengths per second.
  float scrollSpeed = 0.5f;
  bool Xaxis = false;
  bool Yaxis = false;
  bool DownToTop = false;
  bp::MeshRenderer* rend = nullptr;
  float Xoffset = 0.0f;
  float Yoffset = 0.0f;

  static void describe(bp::TypeBuilder<MaterialOffsetChange>& t) {
    t.field("scrollSpeed", &MaterialOffsetChange::scrollSpeed, bp::unit::per_s,
            "texture lengths the texture scrolls by per second of game time")
        .field("Xaxis", &MaterialOffsetChange::Xaxis, "scroll sideways")
        .field("Yaxis", &MaterialOffsetChange::Yaxis, "scroll lengthways (when Xaxis is off)")
        .field("DownToTop", &MaterialOffsetChange::DownToTop, "scroll lengthways the other way");
  }

 protected:
  void start() override;
  void update() override;
};
