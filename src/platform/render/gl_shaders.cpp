/*
 * Assembles GLSL source text and turns it into linked GL programs. BuildProgram gets the text of
 * each stage from VertexSource and FragmentSource, compiles both and links them. The text is the
 * version header, a #define for each feature bit set, shared functions, then the body for the
 * ShaderKind; that order matters, since #version has to come first and GLSL needs a function
 * declared before its use. Both stages must get the same feature bits, because ROUGH adds values
 * passed from one to the other. Failures are logged and come back as program 0.
 */
#include "platform/render/gl_shaders.h"

#include <vector>

#include "platform/render/gl_pbr_shader.h"
#include "platform/render/render_types.h"

namespace carcity::gl {
namespace {

// GLSL ES has no default precision for floats in fragment shaders, nor for sampler2DShadow in
// either stage, so the ES header states them; desktop GLSL needs none of this.
const char* Header(bool es) {
  return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
              "precision highp sampler2DShadow;\n"
            : "#version 330 core\n";
}

// Textures keep their top row first, texture coordinates have v = 0 at the bottom.
const char* kSampleImage = R"(
vec4 SampleImage(sampler2D s, vec2 uv) { return texture(s, vec2(uv.x, 1.0 - uv.y)); }
)";

// Skinning: each bone's matrix (bone's axes -> the object's, now) as its three top rows; a
// skinned vertex takes the weighted sum of its four bones' rows.
const char* kSkinning = R"(
layout(location = 4) in vec4 aBones;
layout(location = 5) in vec4 aWeights;
uniform int uSkinned;
layout(std140) uniform Bones { vec4 uBoneRows[3 * MAX_BONES]; };
void SkinRows(out vec4 r0, out vec4 r1, out vec4 r2) {
  r0 = vec4(1.0, 0.0, 0.0, 0.0);
  r1 = vec4(0.0, 1.0, 0.0, 0.0);
  r2 = vec4(0.0, 0.0, 1.0, 0.0);
  if (uSkinned == 0 || dot(aWeights, vec4(1.0)) <= 0.0) return;
  r0 = vec4(0.0);
  r1 = vec4(0.0);
  r2 = vec4(0.0);
  for (int k = 0; k < 4; ++k) {
    int b = int(aBones[k] + 0.5) * 3;
    float w = aWeights[k];
    r0 += uBoneRows[b] * w;
    r1 += uBoneRows[b + 1] * w;
    r2 += uBoneRows[b + 2] * w;
  }
}
vec3 SkinPoint(vec4 r0, vec4 r1, vec4 r2, vec3 p) {
  vec4 q = vec4(p, 1.0);
  return vec3(dot(r0, q), dot(r1, q), dot(r2, q));
}
vec3 SkinVector(vec4 r0, vec4 r1, vec4 r2, vec3 v) {
  return vec3(dot(r0.xyz, v), dot(r1.xyz, v), dot(r2.xyz, v));
}
)";

// Skins in object space first, then applies the model matrix, so one uModel serves skinned and
// plain meshes. The normal leaves here unnormalised and is normalised where it is used. In the
// ROUGH part the base reflectance is fixed at 0.04: if ab.x + ab.y is 0.8, comp is 1 + 0.04 *
// (1.25 - 1) = 1.01. The diffuse part is scaled by 1 - specE, so that reflected light is not
// counted twice.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;  // world units: about one shadow-map texel
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
#ifdef ROUGH
// A rough dielectric's environment light changes slowly over its surface: worked out here, as
// the headless renderer does, and interpolated.
uniform vec3 uCameraPos;
uniform float uGloss;
out vec3 vEnvDiffuse;   // irradiance x what the reflection leaves over
out vec3 vEnvSpecular;  // the reflected environment x its reflectance
out vec2 vKeepComp;     // what the reflection leaves over; the highlight's energy compensation
#endif
void main() {
  vec4 r0, r1, r2;
  SkinRows(r0, r1, r2);
  vec4 world = uModel * vec4(SkinPoint(r0, r1, r2, aPos), 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * SkinVector(r0, r1, r2, aNormal);
  vUv = aUv;
  vColor = aColor;
#ifdef ROUGH
  {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - world.xyz);
    float rough = max(1.0 - clamp(uGloss, 0.0, 1.0), 0.04);
    float ndv = max(dot(n, v), 1e-4);
    vec2 ab = EnvBrdf(ndv, rough);
    float comp = 1.0 + 0.04 * (1.0 / max(ab.x + ab.y, 1e-3) - 1.0);
    float specE = (0.04 * ab.x + ab.y) * comp;
    vec3 r = n * (2.0 * dot(n, v)) - v;
    vKeepComp = vec2(1.0 - specE, comp);
    vEnvDiffuse = EnvDiffuse(n) * (1.0 - specE);
    vEnvSpecular = EnvRadiance(r, rough) * specE;
  }
#endif
#ifdef SHADOW
  // Looked up a little off the surface, so a face does not shadow itself between texels.
  vShadow = uShadowMatrix * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0);
#else
  vShadow = vec4(0.0);
#endif
  gl_Position = uViewProj * world;
}
)";

// The same model as ShadeSurface in draw_list.cpp, per pixel, plus the shadow map. Each program
// is built with only what its materials use (LIT, COAT, DECAL, SHADOW, PLAIN): the software
// renderer works through both sides of every branch, so a test on a uniform saves nothing there.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform vec3 uLinearColor;    // uColor's rgb as light (PLAIN)
uniform sampler2D uMainTex;
uniform vec4 uMainST;
uniform sampler2D uDecalTex;
uniform vec4 uDecalST;
uniform vec3 uEmission;
uniform float uGloss;
uniform float uMetal;
uniform vec3 uCameraPos;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz position; w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDir[8];    // xyz the way it shines; w range
uniform vec4 uLightColor[8];  // rgb colour x intensity
uniform vec4 uLightSpot[8];   // x cos of the outer half angle, y of the inner
uniform sampler2DShadow uShadowMap;
uniform int uShadowLight;     // index of the light with the shadow map, or -1
uniform vec2 uShadowTexel;
uniform float uShadowExtent;  // share of the shadow texture the map covers
uniform vec4 uFog;            // rgb colour, a density (0: no fog)
uniform float uOpaque;        // 1: alpha is written as 1
uniform float uCoat;          // clear coat over the paint, 0..1
uniform float uEncode;        // 1: tone curve and sRGB here (8-bit targets)
out vec4 fragColor;
#ifdef ROUGH
in vec3 vEnvDiffuse;
in vec3 vEnvSpecular;
in vec2 vKeepComp;
#endif

// Light `i` arriving at this pixel (colour x intensity x falloff) and the way to it.
vec3 LightArriving(int i, out vec3 l) {
  vec3 arriving = uLightColor[i].rgb;
  if (uLightPos[i].w < 0.5) {
    l = -uLightDir[i].xyz;
    return arriving;
  }
  vec3 d = uLightPos[i].xyz - vWorld;
  float dist = length(d);
  l = dist > 1e-6 ? d / dist : vec3(0.0, 1.0, 0.0);
  float f = clamp(1.0 - (dist / uLightDir[i].w) * (dist / uLightDir[i].w), 0.0, 1.0);
  float atten = f * f;
  if (uLightPos[i].w > 1.5) {
    float cd = dot(-l, uLightDir[i].xyz);
    atten *= smoothstep(0.0, 1.0, (cd - uLightSpot[i].x) /
                                      max(uLightSpot[i].y - uLightSpot[i].x, 1e-4));
  }
  return arriving * atten;
}

#ifdef SHADOW
float Shadow() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  p.xy *= uShadowExtent;
  float bias = 0.0005;
#ifdef ROUGH
  // One filtered tap (a 2 x 2 comparison): the soft contact shadow under the car does the rest.
  return texture(uShadowMap, vec3(p.xy, p.z - bias));
#endif
  // Four filtered taps half a texel apart: each is itself a 2 x 2 comparison, so the edge is a
  // soft 3 x 3 texel blend for less than half the lookups.
  float s = 0.0;
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z - bias));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z - bias));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z - bias));
  return s * 0.25;
}
#endif

void main() {
#ifdef PLAIN
  // No texture, no vertex colours: the colour decoded once for the draw.
  vec4 base = uColor;
  vec3 color = uLinearColor;
#else
  vec4 base = uColor * vColor * SampleImage(uMainTex, vUv * uMainST.xy + uMainST.zw);
#ifdef DECAL
  {
    vec4 d = SampleImage(uDecalTex, vUv * uDecalST.xy + uDecalST.zw);
    base.rgb = mix(base.rgb, d.rgb, d.a);
    base.a = base.a + d.a * (1.0 - base.a);
  }
#endif
  vec3 color = SrgbToLinear(base.rgb);
#endif
#if defined(LIT) && defined(ROUGH)
  {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorld);
    float rough = max(1.0 - clamp(uGloss, 0.0, 1.0), 0.04);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
#ifdef SHADOW
    float shadow = Shadow();
#endif
    // The first light gives the one highlight (RoughDielectric in pbr_shading.h).
    if (uLightCount > 0) {
      vec3 l;
      vec3 arriving = LightArriving(0, l);
      float ndl = dot(n, l);
#ifdef SHADOW
      if (uShadowLight == 0) arriving *= shadow;
#endif
      arriving *= max(ndl, 0.0);
      diffuse += arriving;
      specular += arriving * Ggx(n, v, l, max(rough, 0.18), vec3(0.04)) * vKeepComp.y;
    }
    for (int i = 1; i < uLightCount; ++i) {
      vec3 l;
      vec3 arriving = LightArriving(i, l);
#ifdef SHADOW
      if (i == uShadowLight) arriving *= shadow;
#endif
      diffuse += arriving * max(dot(n, l), 0.0);
    }
    color = color * (diffuse * vKeepComp.x + vEnvDiffuse) + specular + vEnvSpecular + uEmission;
  }
#elif defined(LIT)
  vec3 albedo = color;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCameraPos - vWorld);
  float rough = max(1.0 - clamp(uGloss, 0.0, 1.0), 0.04);
  float metal = clamp(uMetal, 0.0, 1.0);
  float ndv = max(dot(n, v), 1e-4);
  vec3 f0 = mix(vec3(0.04), albedo, metal);
#ifdef COAT
  float coat = clamp(uCoat, 0.0, 1.0);
  const float coatRough = 0.14;
  float coatF = coat * (0.04 + 0.96 * Pow5(1.0 - ndv));
  float under = 1.0 - coatF;
#else
  const float under = 1.0;
#endif
  vec2 ab = EnvBrdf(ndv, rough);
  vec3 comp = 1.0 + f0 * (1.0 / max(ab.x + ab.y, 1e-3) - 1.0);  // energy compensation
  vec3 diffuse = vec3(0.0);
  vec3 specular = vec3(0.0);
#ifdef SHADOW
  float shadow = Shadow();
#endif
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l;
    vec3 arriving = LightArriving(i, l);
    float ndl = dot(n, l);
    if (ndl <= 0.0) continue;
#ifdef SHADOW
    if (i == uShadowLight) arriving *= shadow;
#endif
    arriving *= ndl;
    diffuse += arriving;
    // Lamps are small, not points (kMinLightRoughness in draw_list.cpp).
    vec3 s = Ggx(n, v, l, max(rough, 0.18), f0) * comp * under;
#ifdef COAT
    s += Ggx(n, v, l, max(coatRough, 0.18), vec3(0.04)) * coat;
#endif
    specular += arriving * s;
  }
  vec3 r = n * (2.0 * dot(n, v)) - v;
  vec3 specE = (f0 * ab.x + ab.y) * comp;
  specular += EnvRadiance(r, rough) * specE * under;
#ifdef COAT
  specular += EnvCoatRadiance(r, coatRough) * coatF;
#endif
  diffuse = (diffuse + EnvDiffuse(n)) * (1.0 - metal) * under * (1.0 - specE);
  color = albedo * diffuse + specular;
  color += uEmission;
#endif
  if (uFog.a > 0.0) {
    float d = length(uCameraPos - vWorld) * uFog.a;
    color = mix(SrgbToLinear(uFog.rgb), color, exp(-d * d));
  }
  // Cameras that draw into 8-bit textures finish the picture here; the screen's does it after
  // bloom. Unlit surfaces (sprites, a livery canvas) keep their exact colours: no tone curve.
#ifdef LIT
  if (uEncode > 0.5) color = LinearToSrgb(ToneCurve(color));
#else
  if (uEncode > 0.5) color = LinearToSrgb(color);
#endif
  fragColor = vec4(color, uOpaque > 0.5 ? 1.0 : base.a);
}
)";

// Positions go through the same skinning and model matrix as in kLitVertex, so the depths belong
// to the surface that is later shaded. The normal offset is left out here: it is applied only when
// the map is looked up.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
  vec4 r0, r1, r2;
  SkinRows(r0, r1, r2);
  gl_Position = uViewProj * (uModel * vec4(SkinPoint(r0, r1, r2, aPos), 1.0));
}
)";

// Depth comes from gl_Position; the constant colour carries no information.
const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The five attributes match the 14 floats of UiVertex in order and size. Positions are in pixels
// from the top left corner, so y is flipped: on an 800 x 600 screen (0, 0) becomes (-1, 1) and
// (400, 300) becomes (0, 0).
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vFill;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vFill = aFill;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The fill test matches FillCovers in ui_fill.h; the alpha clip matches the headless UI.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vFill;
uniform sampler2D uTex;
out vec4 fragColor;
bool Covers(vec2 l, vec4 f) {
  int method = int(f.x + 0.5);
  float amount = clamp(f.y, 0.0, 1.0);
  int origin = int(f.z + 0.5);
  if (method == 1) return origin == 1 ? l.x >= 1.0 - amount : l.x <= amount;
  if (method == 2) return origin == 1 ? l.y >= 1.0 - amount : l.y <= amount;
  if (method == 3) {
    if (amount >= 1.0) return true;
    if (amount <= 0.0) return false;
    float pi = 3.14159265;
    float start = origin == 0 ? -pi / 2.0 : (origin == 1 ? 0.0 : (origin == 2 ? pi / 2.0 : pi));
    float a = atan(l.y - 0.5, l.x - 0.5);
    float d = f.w > 0.5 ? start - a : a - start;
    d = mod(d, 2.0 * pi);
    return d <= amount * 2.0 * pi;
  }
  return true;
}
void main() {
  if (!Covers(vLocal, vFill)) discard;
  vec4 c = vColor * SampleImage(uTex, vUv);
  if (c.a <= 0.001) discard;  // kUiAlphaClip: a mask's shape is where its graphic shows
  fragColor = c;
}
)";

// Makes one triangle from gl_VertexID alone, with corners (-1, -1), (3, -1) and (-1, 3). It
// reaches past the screen, and the visible part gets vUv from 0 to 1. The draw needs exactly three
// vertices starting at 0 and no vertex buffer, though a core profile still wants some vertex array
// bound.
const char* kScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Averages four taps around the pixel, then keeps the share of the colour above the threshold. All
// channels are scaled alike, which preserves the hue: with threshold 1, (2, 1, 0.5) has b = 2 and
// becomes (1, 0.5, 0.25). The 1e-4 floor avoids dividing by zero on black.
const char* kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uTexel;
uniform float uThreshold;
out vec4 fragColor;
void main() {
  vec3 c = 0.25 * (texture(uTex, vUv + uTexel * vec2(-0.5, -0.5)).rgb +
                   texture(uTex, vUv + uTexel * vec2(0.5, -0.5)).rgb +
                   texture(uTex, vUv + uTexel * vec2(-0.5, 0.5)).rgb +
                   texture(uTex, vUv + uTexel * vec2(0.5, 0.5)).rgb);
  c = min(c, vec3(4.0));  // one hot highlight must not flood the glow
  float b = max(c.r, max(c.g, c.b));
  fragColor = vec4(c * (max(b - uThreshold, 0.0) / max(b, 1e-4)), 1.0);
}
)";

// Blurs along uStep only, so blurring both ways takes one pass per axis. With a step of one texel
// it covers nine texels in five fetches: offset 1.3846 lies between texels 1 and 2, where linear
// filtering blends them in the ratio of their weights, 0.1946 to 0.1216. The source therefore has
// to be linearly filtered. The weights sum to 1 (0.227 + 2 * 0.3162 + 2 * 0.0703), so brightness
// is kept.
const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  vec3 c = texture(uTex, vUv).rgb * 0.227027;
  c += (texture(uTex, vUv + uStep * 1.3846154).rgb + texture(uTex, vUv - uStep * 1.3846154).rgb) * 0.3162162;
  c += (texture(uTex, vUv + uStep * 3.2307692).rgb + texture(uTex, vUv - uStep * 3.2307692).rgb) * 0.0702703;
  fragColor = vec4(c, 1.0);
}
)";

// Multiplies alpha by uFactor as well as colour, which matters when blending is on.
const char* kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uFactor;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * uFactor; }
)";

// The screen's last pass: the scene (one texel per pixel, the sizes match) plus its glow, through
// the tone curve into sRGB.
const char* kFinishFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
#ifdef GLOW
uniform sampler2D uBloom;
uniform float uBloomAmount;
uniform vec4 uBloomRect;  // x0, y0, x1, y1 of the glowing camera, in texture coordinates
#endif
out vec4 fragColor;
void main() {
  vec3 c = texelFetch(uTex, ivec2(gl_FragCoord.xy), 0).rgb;
#ifdef GLOW
  if (vUv.x >= uBloomRect.x && vUv.y >= uBloomRect.y && vUv.x <= uBloomRect.z &&
      vUv.y <= uBloomRect.w)
    c += texture(uBloom, vUv).rgb * uBloomAmount;
#endif
  fragColor = vec4(LinearToSrgb(ToneCurve(c)), 1.0);
}
)";

// Returns 0 after logging the driver's message and deleting the shader, so a caller has nothing to
// clean up for a failed stage. On success the caller owns the shader.
GLuint Compile(Log& log, GLenum type, const std::string& src, const char* what) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length can be 0 when the driver has no message. One zeroed char still gives the
    // log line a valid empty string.
    std::vector<char> msg(static_cast<size_t>(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, msg.data());
    log.Write(std::string("gl: ") + what + " shader does not compile: " + msg.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Used for log lines only. With no default label, a compiler can warn when a new ShaderKind is not
// handled.
const char* Name(ShaderKind k) {
  switch (k) {
    case ShaderKind::kLit:
      return "lit";
    case ShaderKind::kDepth:
      return "depth";
    case ShaderKind::kUi:
      return "ui";
    case ShaderKind::kBright:
      return "bright";
    case ShaderKind::kBlur:
      return "blur";
    case ShaderKind::kCopy:
      return "copy";
    case ShaderKind::kFinish:
      return "finish";
    case ShaderKind::kFinishGlow:
      return "finish with glow";
  }
  return "?";
}

}  // namespace

namespace {
// MAX_BONES sizes the uniform block, so it has to be defined ahead of kSkinning. Under std140 a
// bone takes three vec4 rows, 48 bytes, and bone 5 starts at row 15. uSkinned must be 0 for meshes
// from ResourceCache::Mesh(), which leave attributes 4 and 5 disabled: GL's default for those is
// (0, 0, 0, 1), whose weights sum to 1 and would apply bone 1.
std::string Bones() {
  return "#define MAX_BONES " + std::to_string(kMaxGpuBones) + "\n" + kSkinning;
}
}  // namespace

namespace {
// Turns feature bits into the names that kLitVertex and kLitFragment test. Some bits override
// others: PLAIN skips the decal code, and LIT with ROUGH takes a path that reads neither uCoat nor
// uMetal.
std::string Defines(unsigned features) {
  std::string d;
  // Without LIT the surface skips the lights and the tone curve, but fog and the sRGB encoding
  // still apply.
  if (features & kLitShaded) d += "#define LIT 1\n";
  // The coat reflects more at grazing angles and dims what lies under it by the same amount. With
  // uCoat at 1 it takes 0.04 of the light seen head-on, leaving 0.96 for the paint, and nearly all
  // of it edge-on.
  if (features & kLitCoat) d += "#define COAT 1\n";
  if (features & kLitDecal) d += "#define DECAL 1\n";
  // Points outside the map count as lit. That test comes before the scaling by uShadowExtent,
  // because the map may fill only part of its texture: with an extent of 0.5, (0.8, 0.4) is read
  // at (0.4, 0.2), while a point at 1.2 would land on texels the map does not cover.
  if (features & kLitShadow) d += "#define SHADOW 1\n";
  // PLAIN reads no texture and no vertex colour. It takes alpha from uColor and the colour from
  // uLinearColor, so the two uniforms have to be set together.
  if (features & kLitPlain) d += "#define PLAIN 1\n";
  // With ROUGH only light 0 gives a highlight and the others add diffuse light alone, so the order
  // of the lights shows in the picture.
  if (features & kLitRough) d += "#define ROUGH 1\n";
  return d;
}
}  // namespace

// Header and defines come first for any kind; the features make a difference to the mesh program.
std::string VertexSource(ShaderKind kind, bool es, unsigned features) {
  std::string s = Header(es) + Defines(features);
  switch (kind) {
    case ShaderKind::kLit:
      // Only the ROUGH variant works out environment light per vertex, so only it needs the
      // shading functions in this stage.
      return s + Bones() + (features & kLitRough ? PbrFunctions() : "") + kLitVertex;
    case ShaderKind::kDepth:
      return s + Bones() + kDepthVertex;
    case ShaderKind::kUi:
      return s + kUiVertex;
    default:
      // The bright, blur, copy and both finish passes cover the whole target and share the single
      // screen triangle.
      return s + kScreenVertex;
  }
}

std::string FragmentSource(ShaderKind kind, bool es, unsigned features) {
  std::string s = Header(es) + Defines(features);
  switch (kind) {
    // Point and spot lights fade as the square of 1 - (distance / range)^2: at half the range that
    // is 0.75 * 0.75 = 0.5625, and at the range or beyond it is 0. Directional lights do not fade.
    // Spots also blend smoothly between the cosines of the outer and inner angle.
    case ShaderKind::kLit:
      // Lighting, emission and fog are worked out in linear light, so the sRGB encoding has to
      // stay the last colour step. Fog keeps exp(-d * d) of the surface colour, where d is
      // distance times density: at density 0.01 and 100 units away, d is 1 and about 37% remains.
      return s + kSampleImage + PbrFunctions() + kLitFragment;
    case ShaderKind::kDepth:
      return s + kDepthFragment;
    case ShaderKind::kUi:
      // Fill methods 1 and 2 cut along x and y of the local position, and 3 sweeps an angle around
      // its centre; other values cover everything. For the sweep, mod() brings the angle from the
      // start into 0 to 2 pi: origin 0 starts at -pi/2, so going clockwise a point at angle pi
      // gives -3 pi/2, which becomes pi/2 and is covered from an amount of 0.25 up.
      return s + kSampleImage + kUiFragment;
    case ShaderKind::kBright:
      return s + kBrightFragment;
    case ShaderKind::kBlur:
      return s + kBlurFragment;
    case ShaderKind::kCopy:
      return s + kCopyFragment;
    case ShaderKind::kFinish:
      // Without GLOW the three bloom uniforms do not exist in the program. Their locations come
      // back as -1, and GL ignores values set there.
      return s + PbrFunctions() + kFinishFragment;
    case ShaderKind::kFinishGlow:
      // GLOW is defined here and not in Defines() because it follows from the kind, not from a
      // feature bit. The glow is added before the tone curve, so that scene and glow are
      // compressed together.
      return s + "#define GLOW 1\n" + PbrFunctions() + kFinishFragment;
  }
  return s;
}

// The caller owns the returned program and has to delete it. Uniform locations belong to one
// linked program, so they must be looked up again for each one built.
GLuint BuildProgram(Log& log, ShaderKind kind, bool es, unsigned features) {
  GLuint vs = Compile(log, GL_VERTEX_SHADER, VertexSource(kind, es, features), Name(kind));
  GLuint fs = Compile(log, GL_FRAGMENT_SHADER, FragmentSource(kind, es, features), Name(kind));
  // Both stages are compiled before this test, so one run logs the errors of both. The stage that
  // did compile is deleted here.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it along with the program. Doing it before
  // the link check covers the failing path too.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> msg(static_cast<size_t>(std::max(len, 1)));
    glGetProgramInfoLog(p, len, nullptr, msg.data());
    log.Write(std::string("gl: ") + Name(kind) + " program does not link: " + msg.data());
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace carcity::gl
