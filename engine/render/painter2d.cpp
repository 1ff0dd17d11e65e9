/*
 * Records quads and glyphs as triangles in one CPU vertex list, then plays the list back through
 * OpenGL. Drawing calls pass through use(), which closes the current batch when the shader
 * features or texture change, and push(), which appends six vertices; setClip() closes batches
 * too. A frame runs begin(), the recording calls, end(), then drawOccluders() and draw(), which
 * share a single upload of the vertices. Programs are built on demand and indexed by their feature
 * bits, and init() must have succeeded before anything is played back.
 */
#include "engine/render/painter2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/font.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/shaders.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_cache.h"

namespace bp {

namespace {

// Overlap of two (x, y, width, height) rectangles; zero or negative size when apart.
Vec4 intersect(const Vec4& a, const Vec4& b) {
  // (0, 0, 10, 10) and (6, 8, 10, 10) give (6, 8, 4, 2). Rectangles 6 pixels apart in x give width
  // -6, so callers must test both sizes before using the result.
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Painter2D::Painter2D(TextureCache& textures, GlyphAtlas& atlas)
    : textures_(textures), atlas_(atlas) {}

// Needs the GL context that made these objects to be current.
Painter2D::~Painter2D() {
  if (vbo_) gl::DeleteBuffers(1, &vbo_);
  if (vao_) gl::DeleteVertexArrays(1, &vao_);
  for (GLuint p : programs_)
    if (p) gl::DeleteProgram(p);
}

bool Painter2D::init(bool es, std::string& error) {
  // Must come before program(), which passes it to the shader build.
  es_ = es;
  // Build the full-featured variant now so that a broken shader shows at start-up.
  if (!program(kTextured | kRounded | kRadial)) {
    error = lastError_;
    return false;
  }
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  gl::BindVertexArray(vao_);
  // Each attribute pointer set below captures this buffer in the vertex array, so upload() can
  // refill the buffer without describing the layout again.
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(V);
  auto attr = [&](GLuint loc, int n, size_t off) {
    gl::EnableVertexAttribArray(loc);
    gl::VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(off));
  };
  // Each attribute starts at the named member and reads on from there, so the order of V's members
  // matters: 16 floats, 64 bytes, in groups of 2, 2, 4, 4 and 4.
  attr(0, 2, offsetof(V, x));
  attr(1, 2, offsetof(V, u));
  attr(2, 4, offsetof(V, r));
  attr(3, 4, offsetof(V, sx));
  attr(4, 4, offsetof(V, radius));
  gl::BindVertexArray(0);
  return true;
}

// `f` indexes arrays of 16, so callers strip kOpaque (16) first.
GLuint Painter2D::program(int f) {
  if (programs_[f]) return programs_[f];
  std::string defines;
  if (f & kTextured) defines += "#define TEXTURED\n";
  if (f & kText) defines += "#define TEXT\n";
  if (f & kRounded) defines += "#define ROUNDED\n";
  if (f & kRadial) defines += "#define RADIAL\n";
  GLuint p =
      shaders::build(shaders::kPainterVertex, shaders::kPainterFragment, es_, lastError_, defines);
  // The slot stays 0 after a failure, so the next call tries again; callers skip their drawing on
  // 0.
  if (!p) return 0;
  programs_[f] = p;
  uScreen_[f] = gl::GetUniformLocation(p, "u_screen");
  // A variant that doesn't use a uniform gets location -1, which glUniform calls ignore, so bind()
  // needs no case for it.
  uTex_[f] = gl::GetUniformLocation(p, "u_tex");
  uDepth_[f] = gl::GetUniformLocation(p, "u_depth");
  return p;
}

void Painter2D::begin(const Vec2& screen) {
  // Uniform values live in each program, so a new size makes all of them stale; clearing the flags
  // has bind() send it again.
  if (screen != screen_)
    for (bool& set : screenSet_)
      set = false;
  screen_ = screen;
  drawCalls_ = 0;
  verts_.clear();
  batches_.clear();
  batchStart_ = 0;
  uploaded_ = false;
  clipping_ = false;
  turning_ = false;
  currentTex_ = 0;
  features_ = 0;
}

void Painter2D::end() {
  // The last run of vertices has no batch until it is flushed, and playback goes by batches.
  flush();
  clipping_ = false;
  turning_ = false;
}

void Painter2D::setTurn(const Turn2D* turn) {
  // No flush is needed: push() turns the positions as it records them, so turned and upright quads
  // can share a batch. The turn is copied, so the pointer need not outlive the call.
  turning_ = turn && !turn->none();
  if (turning_) turn_ = *turn;
}

void Painter2D::setClip(const Vec4* rect) {
  if (!rect && !clipping_) return;
  // Setting the same rectangle again doesn't split the batch.
  if (rect && clipping_ && *rect == clip_) return;
  // Must precede the change, because flush() stores the current clip with the vertices already
  // recorded under it.
  flush();
  clipping_ = rect != nullptr;
  if (rect) clip_ = *rect;
}

void Painter2D::flush() {
  // Nothing new since the last batch: callers may flush freely without making empty batches.
  if (verts_.size() == batchStart_) return;
  batches_.push_back(
      {features_, currentTex_, clipping_, clip_, batchStart_, verts_.size() - batchStart_});
  batchStart_ = verts_.size();
}

void Painter2D::upload() {
  // Bound even when the data is already there, since drawOccluders() unbinds the array before
  // draw() needs it.
  gl::BindVertexArray(vao_);
  if (uploaded_) return;
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts_.size() * sizeof(V)), verts_.data(),
                 GL_STREAM_DRAW);
  uploaded_ = true;
}

void Painter2D::bind(int shader) {
  gl::UseProgram(programs_[shader]);
  if (screenSet_[shader]) return;
  gl::Uniform2f(uScreen_[shader], screen_.x, screen_.y);
  // Texture unit 0, the one draw() makes active before binding textures.
  gl::Uniform1i(uTex_[shader], 0);
  screenSet_[shader] = true;
}

void Painter2D::drawOccluders() {
  const GLuint prog = program(0);
  if (!prog) return;
  bool any = false;
  for (const Batch& b : batches_) {
    // Opaque plain colour covers its quads' pixels whole (no blending, no rounding), unless a
    // clip rectangle cuts them.
    if (!(b.features & kOpaque) || (b.features & ~kOpaque) != 0 || b.clipping) continue;
    // State is set at the first match, so a frame without such quads leaves GL as it was.
    if (!any) {
      upload();
      bind(0);
      gl::Uniform1f(uDepth_[0], -1.0f);
      gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      // GL writes depth only while the depth test is enabled, so it is on with a comparison that
      // passes everywhere.
      gl::Enable(GL_DEPTH_TEST);
      gl::DepthFunc(GL_ALWAYS);
      gl::DepthMask(GL_TRUE);
      gl::Disable(GL_BLEND);
      gl::Disable(GL_CULL_FACE);
      gl::Disable(GL_SCISSOR_TEST);
      any = true;
    }
    gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++drawCalls_;
  }
  if (!any) return;
  // draw() uses this same program for plain quads and doesn't set the depth itself.
  gl::Uniform1f(uDepth_[0], 0.0f);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::BindVertexArray(0);
}

void Painter2D::draw() {
  if (batches_.empty()) return;
  upload();
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  // Alpha uses GL_ONE so that the target keeps its coverage: 0.5 over 1 gives 0.5 + 0.5 = 1, where
  // GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::ActiveTexture(GL_TEXTURE0);
  // -1 and 0 match no real state, so the first batch sets both. `clipping` starts false, so the
  // scissor test must be off on entry.
  int blending = -1;
  GLuint bound = 0;
  bool clipping = false;
  Vec4 clip(0.0f);
  for (const Batch& b : batches_) {
    const int shader = b.features & ~kOpaque;
    const GLuint prog = program(shader);
    if (!prog) continue;
    if (b.clipping != clipping || (b.clipping && b.clip != clip)) {
      if (b.clipping) {
        gl::Enable(GL_SCISSOR_TEST);
        // glScissor takes whole pixels and raises an error on negative sizes; a width of -3
        // becomes 0, which hides the batch.
        gl::Scissor(static_cast<GLint>(std::floor(b.clip.x)),
                    static_cast<GLint>(std::floor(b.clip.y)),
                    static_cast<GLsizei>(std::ceil(std::max(b.clip.z, 0.0f))),
                    static_cast<GLsizei>(std::ceil(std::max(b.clip.w, 0.0f))));
      } else {
        gl::Disable(GL_SCISSOR_TEST);
      }
      clipping = b.clipping;
      clip = b.clip;
    }
    // Opaque quads overwrite what is below them: no blending, which costs a read of every
    // pixel.
    const int blend = b.features & kOpaque ? 0 : 1;
    if (blend != blending) {
      blend ? gl::Enable(GL_BLEND) : gl::Disable(GL_BLEND);
      blending = blend;
    }
    if (prog != bound) {
      bind(shader);
      bound = prog;
    }
    if (shader & (kTextured | kText)) gl::BindTexture(GL_TEXTURE_2D, b.tex);
    gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    ++drawCalls_;
  }
  // The depth test, depth writes and culling stay off and blending stays as the last batch left
  // it, so later drawing must set its own.
  gl::Disable(GL_SCISSOR_TEST);
  gl::BindVertexArray(0);
}

void Painter2D::warm(int step, GLuint image, GLuint glyphs) {
  const bool occluder = step == kWarmSteps - 1;
  // Steps 0 to 31 pair each of the 16 variants with blending off (even) and on (odd); step 32 is
  // the occluder state. Step 13 is variant 6, kText | kRounded, blended.
  const int shader = occluder ? 0 : step / 2;
  const GLuint prog = program(shader);
  if (!prog) return;
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Three identical points span no area, so no pixel is touched.
  const V point[3] = {};
  gl::BufferData(GL_ARRAY_BUFFER, sizeof point, point, GL_STREAM_DRAW);
  // The triangle has replaced the frame's vertices in the buffer; the next upload() must send them
  // again.
  uploaded_ = false;
  gl::UseProgram(prog);
  if (occluder) {
    gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_ALWAYS);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
  } else {
    gl::Disable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    if (step % 2) {
      gl::Enable(GL_BLEND);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      gl::Disable(GL_BLEND);
    }
  }
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, shader & kText ? glyphs : image);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::BindVertexArray(0);
}

void Painter2D::use(int features, GLuint tex) {
  // Quads without a texture draw with any texture bound (their shader reads none).
  const bool textured = features & (kTextured | kText);
  if (features != features_ || (textured && tex != currentTex_)) {
    // Flushed before the members change, as the pending vertices belong to the old features and
    // texture.
    flush();
    features_ = features;
    if (textured) currentTex_ = tex;
  }
}

void Painter2D::push(const Vec4& vis, const Vec4& full, const Vec4& uv, const Color& c,
                     float radius, float fill, float mode, float texMode) {
  // Shape coordinates are measured from the centre of the full quad, not of the piece drawn, so
  // pieces join into one outline. For a quad 100 wide, the piece from 90 to 100 gets 40 to 50
  // against a half width of 50.
  const float cx = full.x + full.z * 0.5f, cy = full.y + full.w * 0.5f;
  const float hw = full.z * 0.5f, hh = full.w * 0.5f;
  // The shape coordinates stay in the quad's own frame: only the position turns.
  auto vert = [&](float x, float y, float u, float v) {
    const Vec2 at = turning_ ? turn_.apply({x, y}) : Vec2(x, y);
    verts_.push_back({at.x, at.y, u, v, c.r, c.g, c.b, c.a, x - cx, y - cy, hw, hh, radius, fill,
                      mode, texMode});
  };
  const float x0 = vis.x, y0 = vis.y, x1 = vis.x + vis.z, y1 = vis.y + vis.w;
  vert(x0, y0, uv.x, uv.y);
  vert(x1, y0, uv.z, uv.y);
  vert(x1, y1, uv.z, uv.w);
  vert(x0, y0, uv.x, uv.y);
  vert(x1, y1, uv.z, uv.w);
  vert(x0, y1, uv.x, uv.w);
}

void Painter2D::drawQuad(const QuadDef& q) {
  if (q.rect.z <= 0 || q.rect.w <= 0 || q.color.a <= 0) return;
  const float amount = std::clamp(q.fillAmount, 0.0f, 1.0f);
  if (q.fill != FillKind::None && amount <= 0) return;
  const bool plain = q.texture.empty();
  Vec4 vis = q.rect, uv = q.uv;
  float mode = 0;
  if (q.fill == FillKind::Horizontal && amount < 1) {
    // Position and UVs shrink together, so the picture is cropped, not squeezed. With x 100, width
    // 200, amount 0.25 and u from 0 to 1, origin 1 shows x from 250 and u from 0.75; otherwise x
    // stays 100 and u ends at 0.25.
    const float w = q.rect.z * amount, du = (q.uv.z - q.uv.x) * amount;
    if (q.fillOrigin == 1) {
      vis.x = q.rect.x + q.rect.z - w;
      uv.x = q.uv.z - du;
    } else {
      uv.z = q.uv.x + du;
    }
    vis.z = w;
  } else if (q.fill == FillKind::Vertical && amount < 1) {
    const float h = q.rect.w * amount, dv = (q.uv.w - q.uv.y) * amount;
    if (q.fillOrigin == 1) {
      vis.y = q.rect.y + q.rect.w - h;
      uv.y = q.uv.w - dv;
    } else {
      uv.w = q.uv.y + dv;
    }
    vis.w = h;
  } else if (q.fill == FillKind::Radial && amount < 1) {
    // The size is the origin plus one, keeping origin 0 apart from 0 for "not radial"; the sign is
    // the direction. Origin 3 counterclockwise gives -4. A full radial fill keeps mode 0 and skips
    // the radial shader.
    mode = static_cast<float>(std::clamp(q.fillOrigin, 0, 3) + 1) * (q.clockwise ? 1.0f : -1.0f);
  }
  // Nothing of it inside the clip rectangle or the screen: no pixels, no vertices.
  Vec4 bounds(0.0f, 0.0f, screen_.x, screen_.y);
  if (clipping_) bounds = intersect(bounds, clip_);
  const Vec4 onScreen = turning_ ? turn_.bounds(vis) : vis;
  // Tested before the texture lookup, so a hidden quad doesn't request its texture.
  if (intersect(onScreen, bounds).z <= 0 || intersect(onScreen, bounds).w <= 0) return;
  // Held to half the shorter side: a 40 x 20 quad asking for 15 gets 10.
  const float radius =
      std::max(0.0f, std::min(q.cornerRadius, 0.5f * std::min(q.rect.z, q.rect.w)));
  const GLuint tex = plain ? 0 : textures_.get(q.texture).id;
  const int base = (plain ? 0 : kTextured) | (mode != 0 ? kRadial : 0);
  if (turning_) {
    // Sides of the visible part that are the quad's own edges grow by a pixel for the
    // smoothing; an edge a fill cut stays where the fill puts it.
    auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    // UV change per pixel, so the added rim continues the picture at the same scale: 64 pixels
    // over u 0 to 1 become 66 over -1/64 to 65/64.
    const float du = (uv.z - uv.x) / vis.z, dv = (uv.w - uv.y) / vis.w;
    Vec4 grown = vis, guv = uv;
    if (same(vis.x, q.rect.x)) {
      grown.x -= 1.0f;
      grown.z += 1.0f;
      guv.x -= du;
    }
    // A far-side fill computed its start by subtracting the width, and adding it back may differ
    // in the last bits, hence the tolerance in same().
    if (same(vis.x + vis.z, q.rect.x + q.rect.z)) {
      grown.z += 1.0f;
      guv.z += du;
    }
    if (same(vis.y, q.rect.y)) {
      grown.y -= 1.0f;
      grown.w += 1.0f;
      guv.y -= dv;
    }
    if (same(vis.y + vis.w, q.rect.y + q.rect.w)) {
      grown.w += 1.0f;
      guv.w += dv;
    }
    use(base | kRounded, tex);
    push(grown, q.rect, guv, q.color, radius, amount, mode, 0.0f);
    return;
  }
  // Plain opaque colour: drawn without blending.
  const int flat = base | (plain && mode == 0 && q.color.a >= 1.0f ? kOpaque : 0);
  if (radius <= 0.25f || mode != 0) {
    use(radius > 0.25f ? base | kRounded : flat, tex);
    push(vis, q.rect, uv, q.color, radius, amount, mode, 0.0f);
    return;
  }
  // Rounded corners: only the four corner squares, and a one-pixel rim along the straight
  // edges (their antialiasing at fractional positions), run the rounding per pixel; the
  // cross inside is a plain quad (most of a panel's or button's pixels).
  const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.z, y1 = q.rect.y + q.rect.w;
  const float w = q.rect.z, h = q.rect.w, r = radius;
  // For 100 x 40 at the origin with radius 10 the cross is 98 x 20, 80 x 9 and 80 x 9, and the rim
  // is four 10 x 10 corners, two 1 x 20 sides and two 80 x 1 sides. That adds up to 3400 + 600 =
  // 4000 pixels, with no overlap that would blend a translucent colour twice.
  const Vec4 cross[3] = {{x0 + 1.0f, y0 + r, w - 2.0f, h - 2.0f * r},
                         {x0 + r, y0 + 1.0f, w - 2.0f * r, r - 1.0f},
                         {x0 + r, y1 - r, w - 2.0f * r, r - 1.0f}};
  const Vec4 rim[8] = {{x0, y0, r, r},
                       {x1 - r, y0, r, r},
                       {x0, y1 - r, r, r},
                       {x1 - r, y1 - r, r, r},
                       {x0, y0 + r, 1.0f, h - 2.0f * r},
                       {x1 - 1.0f, y0 + r, 1.0f, h - 2.0f * r},
                       {x0 + r, y0, w - 2.0f * r, 1.0f},
                       {x0 + r, y1 - 1.0f, w - 2.0f * r, 1.0f}};
  // UVs of a piece of the visible rectangle, by linear interpolation over it.
  auto piece = [&](const Vec4& part) {
    // Cuts the piece to what a fill left visible; pieces that fall outside, or are empty because
    // the radius is half a side, are dropped.
    const Vec4 p = intersect(part, vis);
    if (p.z <= 0 || p.w <= 0) return;
    auto u = [&](float x) { return uv.x + (uv.z - uv.x) * (x - vis.x) / vis.z; };
    auto v = [&](float y) { return uv.y + (uv.w - uv.y) * (y - vis.y) / vis.w; };
    push(p, q.rect, Vec4(u(p.x), v(p.y), u(p.x + p.z), v(p.y + p.w)), q.color, radius, amount, mode,
         0.0f);
  };
  // The cross goes first and the rim after it, so the quad needs two batches at most. Only an
  // opaque cross hides the world; the rim must blend with what lies behind it.
  use(flat, tex);
  for (const Vec4& c : cross)
    piece(c);
  use(base | kRounded, tex);
  for (const Vec4& c : rim)
    piece(c);
}

void Painter2D::drawText(const TextLayout& layout, const Font& font, const Vec2& topLeft,
                         const Color& color) {
  if (color.a <= 0) return;
  for (const PlacedGlyph& g : layout.glyphs) {
    if (g.codepoint == ' ') continue;
    const GlyphSlot& s = atlas_.glyph(font, g.codepoint);
    if (s.width <= 0 || s.height <= 0) continue;
    const float x = topLeft.x + g.x + static_cast<float>(s.left);
    // Layout offsets run down from the top while the screen's y runs up: a top of 500, an offset
    // of 12 and a height of 20 put the glyph between 468 and 488.
    const float yTop = topLeft.y - g.top;
    const Vec4 r{x, yTop - static_cast<float>(s.height), static_cast<float>(s.width),
                 static_cast<float>(s.height)};
    const Vec4 in = intersect(turning_ ? turn_.bounds(r) : r,
                              clipping_ ? intersect(clip_, {0, 0, screen_.x, screen_.y})
                                        : Vec4(0, 0, screen_.x, screen_.y));
    if (in.z <= 0 || in.w <= 0) continue;
    // Repeats the same features and texture for each glyph, so a run of text stays in one batch
    // while the atlas texture is unchanged.
    use(kText, atlas_.texture());
    // Atlas rows go down: v0 is the glyph's top.
    push(r, r, Vec4(s.uv.x, s.uv.w, s.uv.z, s.uv.y), color, 0.0f, 1.0f, 0.0f, 1.0f);
  }
}

Vec2 Painter2D::textureSize(const std::string& name) {
  const GpuTexture& t = textures_.get(name);
  return {static_cast<float>(t.width), static_cast<float>(t.height)};
}

}  // namespace bp
