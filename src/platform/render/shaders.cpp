// GLSL ES 3.00 sources of the built-in shaders. The scene shader is one source with switches
// (LIT, TRANSPARENT, REFLECTIVE, WATER, TEXTURED,
// INSTANCED: the model matrix comes per instance) compiled per variant in use.
#include "platform/render/shaders.h"

namespace engine::render_gl {

// Put before the scene and sky fragment shaders: the level's exposure and tone curve, and the
// dither that keeps slow dark gradients (lamplight on the ground at night) from banding.
const char* const kToneFragment = R"(
precision highp float;
uniform vec3 u_tone;  // exposure, curve (0 none, 1 filmic), dither in 8-bit steps
vec3 ToneMap(vec3 c) {
  c *= u_tone.x;
  if (u_tone.y > 0.5) c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
  if (u_tone.z > 0.0) {
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    c += (noise - 0.5) * u_tone.z / 255.0;
  }
  return c;
}
)";

// Carries each vertex to world space once and derives the rest from that point. A mat4 attribute
// fills four locations, so the instance matrix takes 4 to 7. As an example of the cofactors, a
// scale of (2, 1, 1) gives (1, 2, 2), which points the same way as the inverse transpose (0.5, 1,
// 1). The view looks down negative z, so the sign is flipped to make the eye depth positive for
// the fog. The shadow matrix has to land in 0 to 1, because the fragment shader tests and samples
// that position without remapping it.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
#ifdef INSTANCED
layout(location = 4) in mat4 a_model;  // one per instance
#else
uniform mat4 u_model;
uniform mat3 u_normalMat;
#endif
uniform mat4 u_view;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
out float v_eyeDepth;
out vec4 v_shadowPos;
void main() {
#ifdef INSTANCED
  // The cofactors of the model's 3 x 3 are its inverse transpose times its determinant; the
  // fragment normalises, so only the determinant's sign (a mirrored part) needs keeping.
  mat3 m = mat3(a_model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec4 w = a_model * vec4(a_pos, 1.0);
  v_normal = cof * a_normal * (dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0);
#else
  vec4 w = u_model * vec4(a_pos, 1.0);
  v_normal = u_normalMat * a_normal;
#endif
  v_world = w.xyz;
  v_uv = a_uv;
  v_color = a_color;
  v_eyeDepth = -(u_view * w).z;
  v_shadowPos = u_shadowMatrix * w;
  gl_Position = u_viewProj * w;
}
)";

// Needs kToneFragment in front for ToneMap, and REFLECTIVE needs WATER too, which declares the
// object scale and reflection strength it reads. The point count must stay within the 8 array
// slots. Shadow averages four compared taps: with two of them lit and a strength of 0.8 it returns
// mix(1, 0.5, 0.8) = 0.6, and anything outside the map counts as lit. A lamp's window factor
// brings its light to exactly zero at its range, so dropping a lamp beyond that changes nothing.
// Linear fog from 10 to 50 keeps half the surface colour at depth 30. Fog is mixed in before
// ToneMap, so both share one exposure.
const char* const kSceneFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
in float v_eyeDepth;
in vec4 v_shadowPos;
uniform vec4 _Color;
uniform vec3 u_sunDir;      // direction the light travels
uniform vec3 u_sunColor;    // colour times intensity; zero when there is no sun
uniform vec3 u_ambient;
uniform vec4 u_fogColor;
uniform vec4 u_fogParams;   // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform vec3 u_shadowParams; // on, strength, texel size
uniform sampler2DShadow u_shadowMap;
uniform vec3 u_cameraPos;
uniform float u_time;
uniform vec4 u_points[8];       // the lamps near the camera: position, range
uniform vec3 u_pointColors[8];  // colour times intensity
uniform int u_pointCount;
#ifdef TEXTURED
uniform sampler2D _MainTex;
#endif
#ifdef WATER
uniform float _Alpha;
uniform float _ReflectionIntensity;  // 0..1, how much of the mirrored scene shows
uniform float _ShoreLineIntensity;   // 0..5, brightness of the wave crests and the sun's glints
uniform vec3 u_objectScale;
#endif
#ifdef REFLECTIVE
uniform sampler2D _ReflectionTex;
uniform mat4 _ProjMatrix;
#endif
out vec4 fragColor;

float Shadow() {
  if (u_shadowParams.x < 0.5) return 1.0;
  vec3 p = v_shadowPos.xyz / v_shadowPos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float t = u_shadowParams.z, s = 0.0;
  s += texture(u_shadowMap, p + vec3(-t, -t, 0.0));
  s += texture(u_shadowMap, p + vec3(t, -t, 0.0));
  s += texture(u_shadowMap, p + vec3(-t, t, 0.0));
  s += texture(u_shadowMap, p + vec3(t, t, 0.0));
  return mix(1.0, s * 0.25, u_shadowParams.y);
}

void main() {
  vec4 albedo = _Color * v_color;
#ifdef TEXTURED
  albedo *= texture(_MainTex, v_uv);
#endif
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 c = albedo.rgb;
  float alpha = albedo.a;
#ifdef WATER
  // Two crossing swells and a short chop ripple the normal, so large water planes do not look
  // like plastic and the reflection wobbles gently.
  vec2 wp = v_world.xz;
  float w1 = sin(dot(wp, vec2(0.9, 0.3)) + u_time * 1.3);
  float w2 = sin(dot(wp, vec2(-0.35, 0.8)) + u_time * 1.05);
  float w3 = sin(dot(wp, vec2(2.3, -1.9)) + u_time * 2.4);
  vec2 slope = vec2(0.9, 0.3) * w1 * 0.035 + vec2(-0.35, 0.8) * w2 * 0.035 + vec2(2.3, -1.9) * w3 * 0.006;
  n = normalize(n + vec3(slope.x, 0.0, slope.y));
  float crest = clamp((w1 + w2) * 0.5, 0.0, 1.0);
  c *= 0.92 + 0.16 * crest;
  alpha = _Alpha;
#endif
#ifdef LIT
  float ndl = max(dot(n, -u_sunDir), 0.0);
  vec3 lamps = vec3(0.0);
  for (int i = 0; i < u_pointCount; ++i) {
    vec3 l = u_points[i].xyz - v_world;
    float d = length(l), x = d / u_points[i].w;
    float window = clamp(1.0 - x * x * x * x, 0.0, 1.0);
    lamps += u_pointColors[i] * (window * window / (1.0 + d * d)) * max(dot(n, l / max(d, 1e-4)), 0.0);
  }
  c = albedo.rgb * (u_ambient * 0.5 + (u_sunColor * ndl * Shadow() + lamps) * 0.55);
#endif
#ifdef WATER
  vec3 v = normalize(u_cameraPos - v_world);
  vec3 h = normalize(v - u_sunDir);
  c += u_sunColor * pow(max(dot(n, h), 0.0), 80.0) * 0.6 * (_ShoreLineIntensity / 4.8);
#endif
#ifdef REFLECTIVE
  // The mirror's matrix takes the object's scale back out of the scaled world position.
  vec4 uv = _ProjMatrix * vec4(v_world * u_objectScale, 1.0);
  vec2 ruv = uv.xy / uv.w + n.xz * 0.25;
  vec3 refl = texture(_ReflectionTex, ruv).rgb;
  // Fresnel: the reflection takes over at grazing angles, the water's own colour looking down.
  float facing = max(dot(n, normalize(u_cameraPos - v_world)), 0.0);
  float fresnel = 0.35 + 0.55 * pow(1.0 - facing, 4.0);
  c = mix(c, refl * vec3(0.92, 0.97, 1.0), clamp(fresnel * (0.5 + _ReflectionIntensity), 0.0, 1.0));
  alpha = mix(alpha, 1.0, fresnel * 0.5);
#endif
  if (u_fogParams.x > 0.5) {
    float d = v_eyeDepth, f;
    if (u_fogParams.x < 1.5) f = clamp((u_fogParams.w - d) / max(u_fogParams.w - u_fogParams.z, 1e-4), 0.0, 1.0);
    else if (u_fogParams.x < 2.5) f = exp(-u_fogParams.y * d);
    else { float k = u_fogParams.y * d; f = exp(-k * k); }
    c = mix(u_fogColor.rgb, c, f);
  }
#ifndef TRANSPARENT
  alpha = 1.0;
#endif
  fragColor = vec4(ToneMap(c), alpha);
}
)";

// Positions and instance matrices use the same attribute locations as the scene vertex shader, so
// one vertex layout can feed both, and INSTANCED has to be set the same way for the same mesh
// data. The brackets apply the model matrix to the point first, which costs two matrix-by-vector
// products instead of a full matrix product per vertex.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 a_pos;
#ifdef INSTANCED
layout(location = 4) in mat4 a_model;
#else
uniform mat4 u_model;
#endif
uniform mat4 u_viewProj;
void main() {
#ifdef INSTANCED
  gl_Position = u_viewProj * (a_model * vec4(a_pos, 1.0));
#else
  gl_Position = u_viewProj * (u_model * vec4(a_pos, 1.0));
#endif
}
)";

// The depth written is the rasterised position's own, since nothing here sets or discards it. The
// white output is a constant that carries no information about the surface. No ToneMap is called,
// so this source stands without kToneFragment.
const char* const kDepthFragment = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A full-screen triangle; the view direction of each pixel comes from the inverse of the
// camera's rotation-and-projection, so explicit (mirrored) matrices get the right sky too.
const char* const kSkyVertex = R"(
uniform mat4 u_invViewProj;
out vec3 v_dir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = u_invViewProj * vec4(p, 1.0, 1.0);
  vec4 near = u_invViewProj * vec4(p, -1.0, 1.0);
  v_dir = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Needs kToneFragment in front for ToneMap. The direction arrives unnormalised, and after
// normalising, its y is the sine of the elevation: 0 at the horizon, 1 overhead. Below the horizon
// each sky blends to a ground colour, complete at h = -0.25. The sun shows in the clear sky only,
// and its disc thresholds are cosines, so u_sunDir must have unit length; the edge fades between
// about 2.6 and 1.8 degrees from the centre. Fog comes last and covers the sun as well: full at
// the horizon, 0.7 at h = 0.05, and gone from h = 1/6 up or down.
const char* const kSkyFragment = R"(
precision highp float;
in vec3 v_dir;
uniform int u_overcast;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec4 u_fogColor;
uniform float u_fogOn;
out vec4 fragColor;
void main() {
  vec3 d = normalize(v_dir);
  float h = d.y;
  vec3 c;
  if (u_overcast == 1) {
    c = mix(vec3(0.60, 0.63, 0.66), vec3(0.40, 0.43, 0.47), clamp(h * 1.6, 0.0, 1.0));
    c = mix(c, vec3(0.35, 0.37, 0.38), clamp(-h * 4.0, 0.0, 1.0));
  } else if (u_overcast == 2) {
    // Night under rain clouds: a faint glow low down where the clouds catch distant light,
    // near black overhead, with slow bands of heavier cloud.
    c = mix(vec3(0.10, 0.12, 0.15), vec3(0.025, 0.03, 0.045), pow(clamp(h, 0.0, 1.0), 0.5));
    c *= 0.85 + 0.15 * sin(d.x * 7.0 + d.z * 3.0) * sin(d.z * 5.0 - d.x * 2.0);
    c = mix(c, vec3(0.05, 0.055, 0.06), clamp(-h * 4.0, 0.0, 1.0));
  } else {
    vec3 horizon = vec3(0.80, 0.88, 0.95), zenith = vec3(0.25, 0.50, 0.86);
    c = mix(horizon, zenith, pow(clamp(h, 0.0, 1.0), 0.6));
    c = mix(c, vec3(0.52, 0.58, 0.60), clamp(-h * 4.0, 0.0, 1.0));
    float s = max(dot(d, -u_sunDir), 0.0);
    c += u_sunColor * (smoothstep(0.9990, 0.9995, s) * 1.5 + pow(s, 200.0) * 0.35);
  }
  if (u_fogOn > 0.5) c = mix(c, u_fogColor.rgb, 1.0 - clamp(abs(h) * 6.0, 0.0, 1.0));
  fragColor = vec4(ToneMap(c), 1.0);
}
)";

// There is no model matrix, so the vertices must already be in world space, with any turning
// towards the camera done before they are uploaded. The attribute order differs from the scene's:
// the texture coordinate is at 1 and the colour at 2, with no normal, so a mesh's vertex layout
// does not fit here.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// The texture coordinate is recentred so that r is 0 in the middle of the quad and 1 at the middle
// of each side. With u_soft at 1, the point (0.75, 0.5) has r = 0.5 and keeps half its alpha, and
// the corners, at r = 1.41, clamp to fully clear. The colour is not multiplied by alpha, so the
// blend function has to do that.
const char* const kParticleFragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform float u_soft;  // 1: round soft puffs; 0: hard streaks
out vec4 fragColor;
void main() {
  float r = length(v_uv * 2.0 - 1.0);
  float a = mix(1.0, clamp(1.0 - r, 0.0, 1.0), u_soft);
  fragColor = vec4(v_color.rgb, v_color.a * a);
}
)";

// Takes world-space points with the colour at location 1, a tighter layout than the particles'
// because there is no texture coordinate. Endpoints of different colours give a gradient, since
// the colour is interpolated along the line.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() { v_color = a_color; gl_Position = u_viewProj * vec4(a_pos, 1.0); }
)";

// Writes the vertex colour unchanged, without fog, light or ToneMap, so a line keeps its given
// colour whatever the level's exposure. Alpha passes through too and matters only when blending is
// on.
const char* const kLineFragment = R"(
precision mediump float;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color; }
)";

}  // namespace engine::render_gl
