#include "engine/render/shaders.h"

#include <vector>

namespace bp::shaders {

// World surfaces. On a software rasteriser every instruction of the fragment shader runs for
// every covered pixel (branches do not skip work), and so does the interpolation of every
// output of the vertex shader. So the lighting is done where it shows and handed on already
// combined:
// - sun and ambient light are computed per vertex (exact on the flat faces most meshes are made
//   of; Gouraud on round ones), and so is the highlight of matt materials; a pixel gets
//   `lit + sun * shadow` (times its texel when textured), or just `lit` where no shadow can
//   fall;
// - GLOSSY materials (glossiness >= 0.5: car paint, chrome) keep per-pixel lighting, because a
//   sharp highlight falls between vertices;
// - the shadow is one comparison tap (bilinear for soft shadows, nearest for hard ones) at a
//   position offset and biased per vertex;
// - fog follows the view depth, which interpolates exactly, instead of the radial distance.
// Features are compiled in or out: TEX_RGBA, TEX_ALPHA, UNLIT, GLOSSY, SHADOW, FOG.
const char* const kWorldVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_spec;
layout(location = 10) in vec4 i_emission;
layout(location = 11) in vec4 i_uvst;
uniform mat4 u_viewProj;
uniform vec3 u_cameraPos;
uniform vec3 u_cameraForward;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
// World to shadow-map coordinates (xy 0..1, z depth 0..1).
uniform mat4 u_shadowMatrix;
// x: normal offset (metres), y: depth bias, z: extra depth bias on faces turned from the sun;
// applied to surfaces in the shadow map only (instance emission alpha 1).
uniform vec3 u_shadowBias;
// Fog factor = view depth * x + y.
uniform vec2 u_fog;
#if defined(TEX_RGBA) || defined(TEX_ALPHA)
#define TEXTURED
out vec2 v_uv;
#endif
// Unlit: colour (rgb + emission, a). Lit: the light that reaches the surface anyway (ambient,
// emission; a = alpha); textured surfaces get the emission separately.
out vec4 v_lit;
#if !defined(UNLIT)
#if defined(GLOSSY)
out vec3 v_normal;
out vec3 v_view;
out vec3 v_albedo;
flat out vec4 v_spec;
#else
#if defined(SHADOW)
// The sun's share (diffuse and highlight), scaled by the shadow; without shadows it is part of
// v_lit.
out vec3 v_sun;
#endif
#if defined(TEXTURED)
out vec3 v_highlight;
#endif
#endif
#if defined(SHADOW)
out vec3 v_shadow;
#endif
#endif
#if defined(TEXTURED)
flat out vec3 v_emission;
#endif
#if defined(FOG)
out float v_fog;
#endif
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 wp = m * vec4(a_pos, 1.0);
  vec4 c = a_color * i_color;
#if defined(TEXTURED)
  v_uv = a_uv * i_uvst.zw + i_uvst.xy;
  v_emission = i_emission.rgb;
  vec3 e = vec3(0.0);
#else
  vec3 e = i_emission.rgb;
#endif
#if defined(UNLIT)
  v_lit = vec4(c.rgb + e, c.a);
#else
  vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
  vec3 n = normalize(mat3(m) * (a_normal / max(s2, vec3(1e-8))));
  vec3 l = -u_lightDir;
  float ndl = max(dot(n, l), 0.0);
  v_lit = vec4(c.rgb * u_ambient * (0.75 + 0.25 * n.y) + e, c.a);
#if defined(GLOSSY)
  v_normal = n;
  v_view = u_cameraPos - wp.xyz;
  v_albedo = c.rgb;
  v_spec = i_spec;
#else
  vec3 h = normalize(l + normalize(u_cameraPos - wp.xyz));
  float specular = pow(max(dot(n, h), 0.0), mix(4.0, 128.0, clamp(i_spec.a, 0.0, 1.0))) * ndl;
  vec3 highlight = i_spec.rgb * u_lightColor * specular;
#if defined(TEXTURED)
  vec3 sun = c.rgb * u_lightColor * ndl;
  v_highlight = highlight;
#else
  vec3 sun = c.rgb * u_lightColor * ndl + highlight;
#endif
#if defined(SHADOW)
  v_sun = sun;
#else
  v_lit.rgb += sun;
#endif
#endif
#if defined(SHADOW)
  // Surfaces that are not in the map (i_emission.a = 0) cannot shadow themselves: no bias.
  vec3 bias = u_shadowBias * i_emission.a;
  vec4 sp = u_shadowMatrix * vec4(wp.xyz + n * bias.x, 1.0);
  v_shadow = vec3(sp.xy, sp.z - bias.y - bias.z * (1.0 - ndl));
#endif
#endif
#if defined(FOG)
  v_fog = dot(wp.xyz - u_cameraPos, u_cameraForward) * u_fog.x + u_fog.y;
#endif
  gl_Position = u_viewProj * wp;
}
)";

const char* const kWorldFragment = R"(
#if defined(TEX_RGBA) || defined(TEX_ALPHA)
#define TEXTURED
in vec2 v_uv;
flat in vec3 v_emission;
uniform sampler2D u_tex;
#endif
in vec4 v_lit;
#if !defined(UNLIT)
#if defined(GLOSSY)
in vec3 v_normal;
in vec3 v_view;
in vec3 v_albedo;
flat in vec4 v_spec;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
#else
#if defined(SHADOW)
in vec3 v_sun;
#endif
#if defined(TEXTURED)
in vec3 v_highlight;
#endif
#endif
#if defined(SHADOW)
in vec3 v_shadow;
uniform highp sampler2DShadow u_shadowMap;
// 1 - shadow strength.
uniform float u_shadowFloor;
#endif
#endif
#if defined(FOG)
in float v_fog;
uniform vec3 u_fogColor;
#endif
out vec4 o_color;

void main() {
  float alpha = v_lit.a;
#if defined(TEX_RGBA)
  vec4 texel = texture(u_tex, v_uv);
  alpha *= texel.a;
#elif defined(TEX_ALPHA)
  vec4 texel = vec4(1.0, 1.0, 1.0, texture(u_tex, v_uv).r);
  alpha *= texel.a;
#endif
#if defined(TEXTURED)
  if (alpha < 0.004) discard;
#endif
  vec3 rgb = v_lit.rgb;
#if !defined(UNLIT)
#if defined(SHADOW)
  // The map's border texels stay empty, so lookups beyond it (clamped to the edge) are lit.
  float sh = mix(u_shadowFloor, 1.0, texture(u_shadowMap, v_shadow));
#else
  float sh = 1.0;
#endif
#if defined(GLOSSY)
  vec3 n = normalize(v_normal);
  vec3 l = -u_lightDir;
  float ndl = max(dot(n, l), 0.0);
  vec3 h = normalize(l + normalize(v_view));
  float specular = pow(max(dot(n, h), 0.0), mix(4.0, 128.0, clamp(v_spec.a, 0.0, 1.0))) * ndl;
  vec3 sun = u_lightColor * (v_albedo * ndl + v_spec.rgb * specular);
#if defined(TEXTURED)
  rgb = texel.rgb * (rgb + u_lightColor * v_albedo * ndl * sh) +
        u_lightColor * v_spec.rgb * specular * sh;
#else
  rgb += sun * sh;
#endif
#elif defined(SHADOW) && defined(TEXTURED)
  rgb = texel.rgb * (rgb + v_sun * sh) + v_highlight * sh;
#elif defined(SHADOW)
  rgb += v_sun * sh;
#elif defined(TEXTURED)
  rgb = texel.rgb * rgb + v_highlight;
#endif
#elif defined(TEXTURED)
  rgb *= texel.rgb;
#endif
#if defined(TEXTURED)
  rgb += v_emission;
#endif
#if defined(FOG)
  rgb = mix(rgb, u_fogColor, clamp(v_fog, 0.0, 1.0));
#endif
  o_color = vec4(rgb, alpha);
}
)";

const char* const kShadowVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
uniform mat4 u_lightViewProj;
void main() {
  gl_Position = u_lightViewProj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0));
}
)";

const char* const kShadowFragment = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// The sky: a screen grid of kSkyColumns x kSkyRows cells (6 vertices each, from gl_VertexID)
// whose colours come from the view direction at the vertices, so each pixel only interpolates.
// Drawn after the opaque world at the far plane, depth-tested, it also stands for the colour clear.
const char* const kSkyVertex = R"(
uniform mat4 u_invViewProj;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec3 v_color;
const int kColumns = SKY_COLUMNS;
const int kRows = SKY_ROWS;
void main() {
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  // Two triangles per cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cell - (cell / kColumns) * kColumns + cx) / float(kColumns),
                float(cell / kColumns + cy) / float(kRows)) * 2.0 - 1.0;
  vec4 a = u_invViewProj * vec4(p, -1.0, 1.0);
  vec4 b = u_invViewProj * vec4(p, 1.0, 1.0);
  vec3 dir = b.xyz / b.w - a.xyz / a.w;
  float y = dir.y * inversesqrt(dot(dir, dir));
  vec3 below = u_horizon * 0.85;
  v_color = y >= 0.0 ? mix(u_horizon, u_top, sqrt(clamp(y, 0.0, 1.0)))
                     : mix(u_horizon, below, clamp(-y * 4.0, 0.0, 1.0));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

// Edge smoothing: the world, drawn into a texture, is copied to the window (scaled up when
// drawn smaller) by one full-screen triangle whose pixels blend along the edges they lie on.
// Four taps between the pixel's neighbours (bilinear, half a texel off each corner) give the
// luma gradient; across it nothing changes, so two taps along the edge, a third and two thirds
// of the way, average what lies on either side. Where the local contrast is low the blend
// stays close to the pixel itself. Seven taps per pixel: about as much as one more world layer
// on a software rasteriser.
const char* const kSmoothVertex = R"(
out vec2 v_uv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_uv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kSmoothFragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
// One texel of u_scene in uv.
uniform vec2 u_texel;
out vec4 o_color;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 m = texture(u_scene, v_uv).rgb;
  float nw = luma(texture(u_scene, v_uv + vec2(-0.5, 0.5) * u_texel).rgb);
  float ne = luma(texture(u_scene, v_uv + vec2(0.5, 0.5) * u_texel).rgb);
  float sw = luma(texture(u_scene, v_uv + vec2(-0.5, -0.5) * u_texel).rgb);
  float se = luma(texture(u_scene, v_uv + vec2(0.5, -0.5) * u_texel).rgb);
  float lm = luma(m);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  // Along the edge: perpendicular to the luma gradient.
  vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float reduce = max((nw + ne + sw + se) * 0.03125, 0.0078125);
  dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -4.0, 4.0) * u_texel;
  vec3 a = 0.5 * (texture(u_scene, v_uv - dir * (1.0 / 6.0)).rgb +
                  texture(u_scene, v_uv + dir * (1.0 / 6.0)).rgb);
  float la = luma(a);
  // A blend that leaves the local range took in something from beyond the edge.
  o_color = vec4(la < lo || la > hi ? m : a, 1.0);
}
)";

const char* const kPainterVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_params;
uniform vec2 u_screen;
// Clip-space depth: 0, or -1 (the near plane) when the painter marks where opaque quads lie.
uniform float u_depth;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_params;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_params = a_params;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, u_depth, 1.0);
}
)";

// v_shape: xy = position relative to the full rectangle's centre (pixels), zw = half size.
// v_params: x = corner radius, y = radial fill amount, z = radial origin + 1 (negative =
// counter-clockwise). Each feature is compiled in only where a quad needs it (TEXTURED, TEXT,
// ROUNDED, RADIAL): a software rasteriser runs every instruction of a shader for every pixel.
const char* const kPainterFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec4 v_params;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  vec4 c = v_color;
#if defined(TEXTURED)
  c *= texture(u_tex, v_uv);
#elif defined(TEXT)
  c.a *= texture(u_tex, v_uv).r;
#endif
#if defined(ROUNDED)
  float r = v_params.x;
  vec2 q = abs(v_shape.xy) - (v_shape.zw - vec2(r));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  c.a *= clamp(0.5 - d, 0.0, 1.0);
#endif
#if defined(RADIAL)
  float mode = v_params.z;
  float origin = abs(mode) - 1.0;
  float start = origin < 0.5 ? -1.5707963 : origin < 1.5 ? 0.0 : origin < 2.5 ? 1.5707963 : 3.1415926;
  float a = atan(v_shape.y, v_shape.x);
  float sweep = mode > 0.0 ? start - a : a - start;
  sweep = mod(sweep + 12.566370, 6.2831853);
  float edge = v_params.y * 6.2831853 - sweep;
  c.a *= clamp(edge * length(v_shape.xy) + 0.5, 0.0, 1.0);
#endif
  o_color = c;
}
)";

namespace {
int programsLinked = 0;

GLuint compile(GLenum kind, const char* src, bool es, const std::string& defines,
               std::string& error) {
  const char* header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                          : "#version 330 core\nprecision highp float;\nprecision highp int;\n";
  const char* parts[3] = {header, defines.c_str(), src};
  GLuint s = gl::CreateShader(kind);
  gl::ShaderSource(s, 3, parts, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<size_t>(len) + 1, '\0');
    gl::GetShaderInfoLog(s, len, nullptr, buf.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader does not compile: " + buf.data();
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLuint build(const char* vertex, const char* fragment, bool es, std::string& error,
             const std::string& defines) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, es, defines, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, es, defines, error);
  if (!fs) {
    gl::DeleteShader(vs);
    return 0;
  }
  ++programsLinked;
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, vs);
  gl::AttachShader(p, fs);
  gl::LinkProgram(p);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl::GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<size_t>(len) + 1, '\0');
    gl::GetProgramInfoLog(p, len, nullptr, buf.data());
    error = std::string("program does not link: ") + buf.data();
    gl::DeleteProgram(p);
    return 0;
  }
  return p;
}

int builtPrograms() {
  return programsLinked;
}

}  // namespace bp::shaders
