#include "engine/render/shaders.h"

#include <vector>

namespace bp::shaders {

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
uniform mat4 u_lightViewProj;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
flat out vec4 v_spec;
flat out vec3 v_emission;
out vec4 v_shadowPos;
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 wp = m * vec4(a_pos, 1.0);
  vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
  v_normal = mat3(m) * (a_normal / max(s2, vec3(1e-8)));
  v_worldPos = wp.xyz;
  v_uv = a_uv * i_uvst.zw + i_uvst.xy;
  v_color = a_color * i_color;
  v_spec = i_spec;
  v_emission = i_emission.rgb;
  v_shadowPos = u_lightViewProj * wp;
  gl_Position = u_viewProj * wp;
}
)";

const char* const kWorldFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
flat in vec4 v_spec;
flat in vec3 v_emission;
in vec4 v_shadowPos;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform float u_shadowStrength;
uniform float u_shadowTexel;
uniform highp sampler2DShadow u_shadowMap;
uniform sampler2D u_tex;
uniform vec3 u_fog;
uniform vec3 u_fogColor;
out vec4 o_color;

float shadowFactor(vec3 n) {
#if !defined(SHADOW)
  return 1.0;
#else
  vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float ndl = max(dot(n, -u_lightDir), 0.0);
  float bias = u_shadowTexel * (1.5 + 3.0 * (1.0 - ndl));
  float z = p.z - bias;
  // One hardware-filtered comparison (bilinear PCF); soft shadows add a second, offset tap.
  float lit = texture(u_shadowMap, vec3(p.xy, z));
#if defined(SHADOW_SOFT)
  lit = 0.5 * (lit + texture(u_shadowMap, vec3(p.xy + vec2(u_shadowTexel * 0.9, -u_shadowTexel * 0.6), z)));
#endif
  return mix(1.0 - u_shadowStrength, 1.0, lit);
#endif
}

void main() {
  vec4 base = v_color;
#if defined(TEX_RGBA)
  base *= texture(u_tex, v_uv);
#elif defined(TEX_ALPHA)
  base.a *= texture(u_tex, v_uv).r;
#endif
#if defined(TEX_RGBA) || defined(TEX_ALPHA)
  if (base.a < 0.004) discard;
#endif
  vec3 rgb;
#if defined(UNLIT)
  rgb = base.rgb + v_emission;
#else
  {
    vec3 n = normalize(v_normal);
    vec3 l = -u_lightDir;
    float ndl = max(dot(n, l), 0.0);
    float sh = shadowFactor(n);
    vec3 v = normalize(u_cameraPos - v_worldPos);
    vec3 h = normalize(l + v);
    float gloss = clamp(v_spec.a, 0.0, 1.0);
    float spec = pow(max(dot(n, h), 0.0), mix(4.0, 128.0, gloss)) * step(0.0, ndl) * ndl;
    float hemi = 0.75 + 0.25 * n.y;
    rgb = base.rgb * (u_ambient * hemi + u_lightColor * ndl * sh) +
          v_spec.rgb * u_lightColor * spec * sh + v_emission;
  }
#endif
#if defined(FOG)
  {
    float d = length(u_cameraPos - v_worldPos);
    float f = clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    rgb = mix(rgb, u_fogColor, f);
  }
#endif
  o_color = vec4(rgb, base.a);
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

const char* const kSkyVertex = R"(
uniform mat4 u_invViewProj;
out vec3 v_dir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 a = u_invViewProj * vec4(p, -1.0, 1.0);
  vec4 b = u_invViewProj * vec4(p, 1.0, 1.0);
  v_dir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 v_dir;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
  float y = v_dir.y * inversesqrt(dot(v_dir, v_dir));
  float t = sqrt(clamp(y, 0.0, 1.0));
  vec3 below = u_horizon * 0.85;
  o_color = vec4(y >= 0.0 ? mix(u_horizon, u_top, t) : mix(u_horizon, below, clamp(-y * 4.0, 0.0, 1.0)), 1.0);
}
)";

const char* const kPainterVertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_params;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec4 v_params;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_shape = a_shape;
  v_params = a_params;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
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

}  // namespace bp::shaders
