#include "platform/render/pbr_shading.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace carcity {
namespace {

Color Scaled(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, 1};
}
Color Added(Color a, Color b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b, 1};
}
Color Mixed(Color a, Color b, float t) {
  return Added(Scaled(a, 1 - t), Scaled(b, t));
}

// The gradient at height `y` of a direction, blurred by `blur` (0..1).
Color Gradient(const Environment& e, float y, float blur) {
  float w = 0.25f + 0.75f * blur;  // how far round the sphere the blur reaches
  float up = Mathf::Clamp01(y / w), down = Mathf::Clamp01(-y / w);
  Color above = Mixed(e.horizon, e.zenith, up * (2 - up));
  Color below = Mixed(e.horizon, e.ground, down * (2 - down));
  return y >= 0 ? above : below;
}

}  // namespace

Environment Environment::Uniform(Color c) {
  Environment e;
  e.zenith = e.horizon = e.ground = {c.r, c.g, c.b, 1};
  e.boxCount = 0;
  return e;
}

Environment Environment::FromAmbient(Color a) {
  Environment e;
  Color lin = SrgbToLinear(a);
  e.zenith = Scaled(lin, 1.4f);
  e.horizon = lin;
  e.ground = Scaled(lin, 0.45f);
  return e;
}

Environment Environment::Studio(Color ambient, float brightness) {
  Environment e = FromAmbient(ambient);
  e.zenith = Scaled(e.zenith, 0.6f);  // the studio's dark ceiling between the panels
  e.ground = Scaled(e.ground, 0.8f);
  const float b = std::max(brightness, 0.f);
  e.boxCount = 4;
  // The big panel overhead, two long strips to the sides, a warm one low behind.
  e.boxes[0] = {Vector3{0.f, 1.f, 0.15f}.normalized(), Scaled({1.f, 0.98f, 0.95f, 1}, 4.f * b),
                24.f};
  e.boxes[1] = {Vector3{1.f, 0.3f, 0.25f}.normalized(), Scaled({0.95f, 0.97f, 1.f, 1}, 3.f * b),
                60.f};
  e.boxes[2] = {Vector3{-1.f, 0.25f, -0.35f}.normalized(), Scaled({0.9f, 0.95f, 1.f, 1}, 2.5f * b),
                60.f};
  e.boxes[3] = {Vector3{0.25f, 0.1f, -1.f}.normalized(), Scaled({1.f, 0.8f, 0.6f, 1}, 1.5f * b),
                40.f};
  return e;
}

Environment::Lobe Environment::ReflectedLobe(int i, float roughness) const {
  const SoftBox& b = boxes[static_cast<size_t>(i)];
  float r = Mathf::Clamp01(roughness);
  float k = std::max(b.sharpness, 0.5f);
  float widened = k / (1 + k * r * r * 1.5f);  // a rough surface sees the panel spread out
  // Scaled so that the spread-out panel holds as much light as the sharp one.
  float keep = (widened / k) * (1 - std::exp(-2 * k)) / (1 - std::exp(-2 * widened));
  return {widened, Scaled(b.color, keep)};
}

Color Environment::DiffuseWeight(int i) const {
  // A lobe of sharpness k holds about 2 pi / k of radiance; what a facing surface receives of
  // it, over pi.
  const SoftBox& b = boxes[static_cast<size_t>(i)];
  return Scaled(b.color, 2.f / std::max(b.sharpness, 0.5f));
}

Color Environment::Radiance(Vector3 dir, float roughness) const {
  Color c = Gradient(*this, dir.y, Mathf::Clamp01(roughness));
  for (int i = 0; i < boxCount; ++i) {
    Lobe lobe = ReflectedLobe(i, roughness);
    float d = Vector3::Dot(dir, boxes[static_cast<size_t>(i)].direction);
    c = Added(c, Scaled(lobe.color, std::exp(lobe.sharpness * (d - 1))));
  }
  return c;
}

Color Environment::Diffuse(Vector3 n) const {
  Color c = Gradient(*this, n.y, 1.f);
  for (int i = 0; i < boxCount; ++i) {
    float facing =
        std::max(0.f, Vector3::Dot(n, boxes[static_cast<size_t>(i)].direction) * 0.8f + 0.2f);
    c = Added(c, Scaled(DiffuseWeight(i), facing * facing));
  }
  return c;
}

Vector2 EnvironmentBrdf(float ndv, float roughness) {
  // A fit of the integrated GGX reflectance (scale and bias of F0).
  const float c0[4] = {-1.f, -0.0275f, -0.572f, 0.022f}, c1[4] = {1.f, 0.0425f, 1.04f, -0.04f};
  float r[4];
  for (int i = 0; i < 4; ++i) r[i] = roughness * c0[i] + c1[i];
  float a004 = std::min(r[0] * r[0], std::exp2(-9.28f * ndv)) * r[0] + r[1];
  return {a004 * -1.04f + r[2], a004 * 1.04f + r[3]};
}

float GgxSpecular(Vector3 n, Vector3 v, Vector3 l, float roughness, float f0) {
  float ndl = Vector3::Dot(n, l), ndv = std::max(Vector3::Dot(n, v), 1e-4f);
  if (ndl <= 0) return 0;
  Vector3 h = (l + v).normalized();
  float ndh = std::max(Vector3::Dot(n, h), 0.f), vdh = std::max(Vector3::Dot(v, h), 0.f);
  float a = std::max(roughness * roughness, 0.002f), a2 = a * a;
  float d = ndh * ndh * (a2 - 1) + 1;
  float D = a2 / (Mathf::PI * d * d);
  float k = a / 2;
  float G = (ndl / (ndl * (1 - k) + k)) * (ndv / (ndv * (1 - k) + k));
  float F = f0 + (1 - f0) * Pow5(1 - vdh);
  // x pi: light colours are given as what a white matt surface facing them shows.
  return D * G * F / (4 * ndl * ndv) * Mathf::PI;
}

float ToneCurve(float x) {
  // Straight through the darks and mid-tones, then a shoulder that rolls highlights off towards
  // white instead of clipping them.
  const float knee = 0.6f;
  x = std::max(x, 0.f);
  if (x <= knee) return x;
  return knee + (1 - knee) * (1 - std::exp(-(x - knee) / (1 - knee)));
}

float SrgbToLinear(float v) {
  if (v > 1) return v;  // colours above white (glows) are light levels already
  v = std::max(v, 0.f);
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float v) {
  v = Mathf::Clamp01(v);
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}

Color SrgbToLinear(Color c) {
  return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a};
}

}  // namespace carcity
