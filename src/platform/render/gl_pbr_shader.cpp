/*
 * Supplies GLSL text for environment light, the GGX highlight and the colour curves, to be joined
 * into a larger shader, since it has no version line and no main. Its functions read the uEnv
 * uniforms, which the program's owner must set before drawing. The box arrays hold four entries,
 * so uEnvBoxCount must stay within 0 to 4.
 */
#include "platform/render/gl_pbr_shader.h"

namespace carcity::gl {

// Mirrors pbr_shading.cpp line for line (LinearToSrgb by a close fit); keep the two together.
const char* PbrFunctions() {
  // ToneCurve leaves values below 0.6 alone and bends the rest towards 1, so 1.0 becomes about
  // 0.853; it has to run before LinearToSrgb, which clamps at 1. The three weights in LinearToSrgb
  // add up to 1, so white stays white. EnvGradient reaches the zenith colour at y = 0.25 for blur
  // 0 and only at y = 1 for blur 1. In Ggx the floors on `a` and `ndv` prevent divisions by zero,
  // and the closing PI cancels the one in D. The caller still multiplies by the cosine.
  return R"(
uniform vec3 uEnvZenith;
uniform vec3 uEnvHorizon;
uniform vec3 uEnvGround;
uniform int uEnvBoxCount;
uniform vec3 uEnvBoxDir[4];
uniform vec3 uEnvBoxDiffuse[4];  // DiffuseWeight of each box
uniform vec4 uEnvLobe[4];        // ReflectedLobe for the material's roughness: rgb colour, a sharpness
uniform vec4 uEnvCoatLobe[4];    // the same for the clear coat's
const float PI = 3.14159265;
float Pow5(float x) {
  float x2 = x * x;
  return x2 * x2 * x;
}

vec3 SrgbToLinear(vec3 c) {
  vec3 hdr = c;  // colours above white (glows) are light levels already
  c = clamp(c, 0.0, 1.0);
  vec3 lin = mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
  return mix(lin, hdr, step(vec3(1.0), hdr));
}
// Three square roots in place of the power (every pixel of the screen pays for this): within
// 0.4 of a 255th of the exact curve, so an 8-bit value is at most one step off.
vec3 LinearToSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
  vec3 curve = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3;
  return mix(c * 12.92, curve, step(vec3(0.0031308), c));
}
vec3 ToneCurve(vec3 x) {
  const float knee = 0.6;
  x = max(x, vec3(0.0));
  vec3 rolled = knee + (1.0 - knee) * (1.0 - exp(-(x - knee) / (1.0 - knee)));
  return mix(x, rolled, step(vec3(knee), x));
}
vec3 EnvGradient(float y, float blur) {
  float w = 0.25 + 0.75 * blur;
  float up = clamp(y / w, 0.0, 1.0), down = clamp(-y / w, 0.0, 1.0);
  vec3 above = mix(uEnvHorizon, uEnvZenith, up * (2.0 - up));
  vec3 below = mix(uEnvHorizon, uEnvGround, down * (2.0 - down));
  return y >= 0.0 ? above : below;
}
vec3 EnvRadiance(vec3 dir, float rough) {
  vec3 c = EnvGradient(dir.y, rough);
  for (int i = 0; i < uEnvBoxCount; ++i)
    c += uEnvLobe[i].rgb * exp(uEnvLobe[i].a * (dot(dir, uEnvBoxDir[i]) - 1.0));
  return c;
}
vec3 EnvCoatRadiance(vec3 dir, float coatRough) {
  vec3 c = EnvGradient(dir.y, coatRough);
  for (int i = 0; i < uEnvBoxCount; ++i)
    c += uEnvCoatLobe[i].rgb * exp(uEnvCoatLobe[i].a * (dot(dir, uEnvBoxDir[i]) - 1.0));
  return c;
}
vec3 EnvDiffuse(vec3 n) {
  vec3 c = EnvGradient(n.y, 1.0);
  for (int i = 0; i < uEnvBoxCount; ++i) {
    float facing = max(0.0, dot(n, uEnvBoxDir[i]) * 0.8 + 0.2);
    c += uEnvBoxDiffuse[i] * (facing * facing);
  }
  return c;
}
vec2 EnvBrdf(float ndv, float rough) {
  vec4 r = rough * vec4(-1.0, -0.0275, -0.572, 0.022) + vec4(1.0, 0.0425, 1.04, -0.04);
  float a004 = min(r.x * r.x, exp2(-9.28 * ndv)) * r.x + r.y;
  return vec2(-1.04, 1.04) * a004 + r.zw;
}
// GGX highlight for a light, as a factor of its colour x cos(incidence); f0 per channel.
vec3 Ggx(vec3 n, vec3 v, vec3 l, float rough, vec3 f0) {
  float ndl = dot(n, l), ndv = max(dot(n, v), 1e-4);
  if (ndl <= 0.0) return vec3(0.0);
  vec3 h = normalize(l + v);
  float ndh = max(dot(n, h), 0.0), vdh = max(dot(v, h), 0.0);
  float a = max(rough * rough, 0.002), a2 = a * a;
  float d = ndh * ndh * (a2 - 1.0) + 1.0;
  float D = a2 / (PI * d * d);
  float k = a / 2.0;
  float G = (ndl / (ndl * (1.0 - k) + k)) * (ndv / (ndv * (1.0 - k) + k));
  vec3 F = f0 + (1.0 - f0) * Pow5(1.0 - vdh);
  return D * G * F / (4.0 * ndl * ndv) * PI;
}
)";
}

}  // namespace carcity::gl
