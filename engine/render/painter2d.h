// Painter2D: draws screen-space quads for the UI — rounded rectangles, sprites, horizontal,
// vertical and radial fills — and laid-out text, batched into as few draw calls as textures
// allow. Pixels from the bottom-left corner, y up; later quads are drawn on top. A turn set
// with setTurn() turns what follows about a centre (turned UI rectangles).
//
// The Renderer owns the painter and hands it to overlay passes (Renderer::addOverlayPass)
// while it draws a frame; do not keep it or use it outside a pass. The passes are recorded
// before the world is drawn and played back over it: the pixels that opaque quads will
// cover are first marked in the depth buffer, so the world spends nothing under them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/turn2d.h"
#include "engine/render/gl.h"

namespace bp {

class Font;
class GlyphAtlas;
class TextureCache;
struct TextLayout;

enum class FillKind { None, Horizontal, Vertical, Radial };

struct QuadDef {
  /// x, y (bottom-left corner), width, height in pixels.
  Vec4 rect{0.0f};
  Color color;
  /// Rounded corners (pixels; 0 = square).
  float cornerRadius = 0.0f;
  /// Texture name ("" = none) and its UV rectangle (u0, v0 bottom-left, u1, v1 top-right).
  std::string texture;
  Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
  FillKind fill = FillKind::None;
  /// 0..1 of the quad shown.
  float fillAmount = 1.0f;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  /// 2 top, 3 left.
  int fillOrigin = 0;
  bool clockwise = true;
};

class Painter2D {
 public:
  Painter2D(TextureCache& textures, GlyphAtlas& atlas);
  ~Painter2D();
  Painter2D(const Painter2D&) = delete;
  Painter2D& operator=(const Painter2D&) = delete;

  Vec2 screen() const { return screen_; }
  /// Queues one quad. Cheap (no GL call unless the texture or the kind of quad changes).
  /// Software rasterisers pay per pixel: a quad outside the clip rectangle costs nothing, a
  /// rounded one rounds only its corner squares, an opaque plain one is drawn unblended.
  void drawQuad(const QuadDef& q);
  /// Queues laid-out text whose box's top-left corner is at `topLeft` (screen pixels).
  void drawText(const TextLayout& layout, const Font& font, const Vec2& topLeft,
                const Color& color);
  /// Clips the quads that follow to `rect` (x, y, width, height pixels); nullptr = no clip.
  void setClip(const Vec4* rect);
  /// Turns the quads and text that follow by `turn` (nullptr or a none turn: not turned); their
  /// rectangles are given unturned. A turned quad is drawn whole through the corner rounding
  /// (radius 0 for square corners), which smooths its slanted edges, with one pixel more on each
  /// outer side for that smoothing; fills and corners work in the quad's own frame. Text turns
  /// glyph by glyph about the same centre. The clip rectangle stays upright.
  void setTurn(const Turn2D* turn);
  /// Pixel size of a texture (loads it).
  Vec2 textureSize(const std::string& name);
  /// Draw calls issued since begin().
  int drawCalls() const { return drawCalls_; }

  /// \name Renderer side
  /// begin(), the passes, end() record the frame's quads (textures are loaded, no quad is
  /// drawn); drawOccluders() writes the near depth where unclipped opaque quads lie (colour
  /// untouched, depth test and mask as it leaves them: on, always, written); draw() draws
  /// everything recorded, in order, without the depth test.
  ///@{
  bool init(bool es, std::string& error);
  void begin(const Vec2& screen);
  void end();
  void drawOccluders();
  void draw();
  /// Steps of warm(): each shader in each blending, and the occluders' state.
  static constexpr int kWarmSteps = 33;
  /// Draws nothing with step `step`'s program and state (a triangle of one point), textured
  /// with `image` (or the glyph atlas `glyphs` for text), so that the driver has built its code
  /// before a frame needs it. After draw(), in the window.
  void warm(int step, GLuint image, GLuint glyphs);
  ///@}

 private:
  struct V {
    float x, y, u, v;
    float r, g, b, a;
    float sx, sy, hw, hh;
    float radius, fill, mode, texMode;
  };
  // Shader features of a quad; one program per combination, built on first use. kOpaque
  // changes no shader: the batch is drawn without blending.
  enum Feature { kTextured = 1, kText = 2, kRounded = 4, kRadial = 8, kOpaque = 16 };
  // A run of recorded vertices drawn with one program, texture, blending and clip.
  struct Batch {
    int features = 0;
    GLuint tex = 0;
    bool clipping = false;
    Vec4 clip{0.0f};
    size_t first = 0, count = 0;
  };
  void flush();
  void upload();
  // Uses a built program and gives it the screen size once per size.
  void bind(int shader);
  void use(int features, GLuint tex);
  GLuint program(int features);
  void push(const Vec4& visible, const Vec4& full, const Vec4& uv, const Color& c, float radius,
            float fill, float mode, float texMode);

  TextureCache& textures_;
  GlyphAtlas& atlas_;
  GLuint programs_[16] = {};
  GLint uScreen_[16] = {}, uTex_[16] = {}, uDepth_[16] = {};
  bool screenSet_[16] = {};
  GLuint vao_ = 0, vbo_ = 0;
  bool es_ = false;
  std::string lastError_;
  int features_ = 0;
  GLuint currentTex_ = 0;
  std::vector<V> verts_;
  std::vector<Batch> batches_;
  size_t batchStart_ = 0;
  bool uploaded_ = false;
  Vec2 screen_{1.0f};
  bool clipping_ = false;
  Vec4 clip_{0.0f};
  bool turning_ = false;
  Turn2D turn_;
  int drawCalls_ = 0;
};

}  // namespace bp
