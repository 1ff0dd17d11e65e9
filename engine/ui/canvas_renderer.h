// Drawing of the UI module: the canvases of the live scenes as an overlay pass of the
// Renderer, and sprite renderers and 3D texts as a world source. Call once after creating the
// Renderer (windowed runs only); headless runs draw nothing and need no call.
#pragma once

namespace bp {

class Engine;
class Painter2D;
class Renderer;
class UiLayout;

namespace ui {

/// Hooks UI drawing into `renderer`.
void installRendering(Engine& engine, Renderer& renderer);

/// Paints a laid-out UI with `painter` (used by the overlay pass; exposed for benchmarks).
void paint(Engine& engine, const UiLayout& layout, Painter2D& painter);

}  // namespace ui
}  // namespace bp
