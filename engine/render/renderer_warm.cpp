// Draw states warmed ahead of their first use. A GL driver builds the code of a shading variant
// in a given state (depth test, blending, the kind of texture it samples, the target it draws
// into) the first time a draw uses it; a software rasteriser compiles it then, for up to tens
// of milliseconds. Left to first use, a level's arrival pays for every variant its world, sky,
// shadows and interface use at once, and the result card for the panels' ones.
//
// So from the run's first frames (the boot screen, the loading screen) every frame draws nothing
// with a few of the variants — a triangle whose vertices all lie at one point, so no pixel
// changes — in each state the passes can use them in, until each has been drawn once: a few
// milliseconds a frame (at least one step), about two seconds of loading screen in all on
// llvmpipe. The world steps draw into the frame's own world target, the interface steps into
// the window, as the passes do.
#include <chrono>

#include "engine/render/renderer_impl.h"
#include "engine/render/shaders.h"

namespace bp {

namespace {

// Time a frame spends on warming after its first step.
constexpr double kWarmBudgetMs = 4.0;

}  // namespace

void Renderer::Impl::planWarmUp() {
  warmSteps.clear();
  using S = WarmStep;
  auto world = [&](int texMode, bool unlit, bool glossy, bool shadow, bool fog, bool transparent,
                   S::Texture texture) {
    const int key = worldKey(texMode, unlit, glossy, shadow, fog);
    for (GLenum depth : {GL_LEQUAL, GL_GEQUAL})
      warmSteps.push_back({S::World, key, transparent, depth, texture});
  };
  // Opaque surfaces first (the bulk of a level), the richest variants first.
  for (bool transparent : {false, true}) {
    for (int texMode : {0, 1}) {
      const S::Texture texture = texMode ? S::Mipmapped : S::None;
      for (bool shadow : {true, false})
        for (bool fog : {true, false})
          for (bool glossy : {false, true})
            world(texMode, false, glossy, shadow, fog, transparent, texture);
      for (bool fog : {true, false})
        world(texMode, true, false, false, fog, transparent, texture);
    }
    if (!transparent) {
      for (GLenum depth : {GL_LEQUAL, GL_GEQUAL})
        for (bool writes : {true, false})
          warmSteps.push_back({S::Sky, 0, !writes, depth, S::None});
      warmSteps.push_back({S::Shadow});
    }
  }
  // Sprites (plain ones sample the white texture, which has no mipmaps) and texts of the world.
  for (bool fog : {true, false}) {
    world(1, true, false, false, fog, true, S::Plain);
    world(2, true, false, false, fog, true, S::Glyphs);
  }
  for (int step = 0; step < Painter2D::kWarmSteps; ++step)
    warmSteps.push_back({S::Interface, step});
  warmNext = 0;
}

bool Renderer::Impl::warmDue(bool interfaceStep) const {
  if (warmNext >= warmSteps.size()) return false;
  if ((warmSteps[warmNext].kind == WarmStep::Interface) != interfaceStep) return false;
  if (warmFirstInFrame) return true;
  const std::chrono::duration<double, std::milli> spent =
      std::chrono::steady_clock::now() - warmStart;
  return spent.count() < kWarmBudgetMs;
}

void Renderer::Impl::warmWorld(const Frame& f) {
  warmFirstInFrame = true;
  warmStart = std::chrono::steady_clock::now();
  if (!warmDue(false)) return;
  GpuMesh* q = upload(quad, f.number);
  if (!q) return;
  // One instance that puts every vertex at the origin: nothing is drawn.
  Item none;
  none.mesh = q;
  none.inst.model = Mat4(0.0f);
  instances.upload({render::Draw{0, q, 0.0f, 0}}, {none});
  gl::BindVertexArray(q->vao);
  instances.bind(0);
  const GLuint plain = textures.white().id, mipmapped = textures.get("@checker").id;
  while (warmDue(false)) {
    const WarmStep& s = warmSteps[warmNext++];
    warmFirstInFrame = false;
    if (s.kind == WarmStep::Shadow) {
      shadows.warm(q->indexCount);
      gl::BindFramebuffer(GL_FRAMEBUFFER, f.worldFbo);
      gl::BindVertexArray(q->vao);
      continue;
    }
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(s.depth);
    if (s.kind == WarmStep::Sky) {
      gl::DepthMask(s.transparent ? GL_FALSE : GL_TRUE);
      gl::Disable(GL_BLEND);
      gl::UseProgram(sky);
      gl::BindVertexArray(skyVao);
      // The sky's vertices come from their index alone: an empty scissor box keeps its pixels.
      gl::Enable(GL_SCISSOR_TEST);
      gl::Scissor(0, 0, 0, 0);
      gl::DrawArrays(GL_TRIANGLES, 0, 3);
      gl::Disable(GL_SCISSOR_TEST);
      gl::BindVertexArray(q->vao);
      continue;
    }
    const WorldProgram* w = worldProgram(s.key);
    if (!w) continue;
    gl::UseProgram(w->id);
    if (s.transparent) {
      gl::Enable(GL_BLEND);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl::DepthMask(GL_FALSE);
    } else {
      gl::Disable(GL_BLEND);
      gl::DepthMask(GL_TRUE);
    }
    const GLuint tex = s.texture == WarmStep::Mipmapped ? mipmapped
                       : s.texture == WarmStep::Plain   ? plain
                       : s.texture == WarmStep::Glyphs  ? atlas.texture()
                                                        : 0;
    if (tex) gl::BindTexture(GL_TEXTURE_2D, tex);
    gl::DrawElementsInstanced(GL_TRIANGLES, q->indexCount, GL_UNSIGNED_INT, nullptr, 1);
  }
  gl::BindVertexArray(0);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::DepthFunc(f.depthTest);
  gl::Viewport(0, 0, static_cast<GLsizei>(f.target.x), static_cast<GLsizei>(f.target.y));
}

void Renderer::Impl::warmInterface() {
  if (!warmDue(true)) return;
  const GLuint image = textures.get("@checker").id;
  while (warmDue(true)) {
    const WarmStep& s = warmSteps[warmNext++];
    warmFirstInFrame = false;
    painter.warm(s.key, image, atlas.texture());
  }
}

bool Renderer::warming() const {
  return impl_->warmNext < impl_->warmSteps.size();
}

}  // namespace bp
