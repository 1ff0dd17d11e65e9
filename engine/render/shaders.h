// Shader programs of the renderer: sources in the GLSL subset shared by "#version 330 core"
// and "#version 300 es", compiled for the current context. Internal to engine/render.
#pragma once

#include <string>

#include "engine/render/gl.h"

namespace bp::shaders {

/// Vertex attribute locations shared by the world programs.
enum Attrib : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kColor = 3,
  kModel0 = 4,  // 4 columns: 4..7
  kInstColor = 8,
  kInstSpec = 9,
  kInstEmission = 10,
  kInstUvst = 11,
};

/// Lit world surfaces with a directional light, shadow map, ambient and fog; variants by
/// "#define" (see shaders.cpp).
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
/// Depth-only pass into the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// Sky gradient behind everything: a screen grid of kSkyColumns x kSkyRows cells of 6
/// vertices each, no attributes (built with SKY_COLUMNS and SKY_ROWS defined to these).
constexpr int kSkyColumns = 16;
constexpr int kSkyRows = 24;
constexpr int kSkyVertexCount = kSkyColumns * kSkyRows * 6;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
/// Edge smoothing of the world texture into the window: one full-screen triangle (3 vertices,
/// no attributes).
extern const char* const kSmoothVertex;
extern const char* const kSmoothFragment;
/// Screen-space quads: rounded rectangles, fills, textures and text.
extern const char* const kPainterVertex;
extern const char* const kPainterFragment;

/// Compiles and links a program; 0 and `error` set on failure. `es` picks the GLSL ES header;
/// `defines` ("#define X\n" lines) go after it.
GLuint build(const char* vertex, const char* fragment, bool es, std::string& error,
             const std::string& defines = {});
/// Programs build() has linked so far in this process (for the frame statistics).
int builtPrograms();

}  // namespace bp::shaders
