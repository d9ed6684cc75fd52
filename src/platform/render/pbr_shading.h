#pragma once
// The surface model both renderers share: metallic and roughness with a GGX highlight, a clear
// coat over car paint, and image-based light from an environment described by a sky gradient and
// a few soft boxes. Lighting happens in linear light; the picture is made with a filmic tone curve
// and sRGB output. The OpenGL shader computes the same (gl_pbr_shader.cpp).
#include <array>

#include "platform/math/color.h"
#include "platform/math/vector.h"

namespace carcity {

// The clear coat's roughness: soft enough that a lamp shows as a highlight, not a spark.
inline constexpr float kClearCoatRoughness = 0.14f;

// Rough surfaces that are neither metal nor coated (the room, tyres, matt plastic) take a lamp's
// highlight from the first light only (the key light: the brightest sun, else the nearest lamp);
// the others light them diffusely. Their broad highlights barely show, and the room is most of
// the picture.
inline constexpr float kRoughSurface = 0.35f;
inline bool RoughDielectric(float roughness, float metallic, float clearCoat) {
  return roughness >= kRoughSurface && metallic <= 0.f && clearCoat <= 0.f;
}

// A rectangular light panel seen from the centre of the scene, as a soft lobe round `direction`.
struct SoftBox {
  Vector3 direction{0, 1, 0};
  Color color{0, 0, 0, 1};  // radiance at the lobe's centre
  float sharpness = 40.f;   // larger: a smaller, crisper panel
};

// Light arriving from every direction: a gradient from the ground through the horizon to the
// zenith, plus the soft boxes. Prefiltered for rough surfaces by widening the lobes (energy kept)
// and by blurring the gradient.
struct Environment {
  static constexpr int kMaxBoxes = 4;
  Color zenith{0.5f, 0.5f, 0.5f, 1}, horizon{0.5f, 0.5f, 0.5f, 1}, ground{0.5f, 0.5f, 0.5f, 1};
  std::array<SoftBox, kMaxBoxes> boxes{};
  int boxCount = 0;

  // The same colour from everywhere.
  static Environment Uniform(Color c);
  // The plain environment of a scene without one: the ambient colour, lighter above.
  static Environment FromAmbient(Color ambient);
  // A photo studio: soft boxes above and to the sides over a dim room, scaled by `brightness`.
  static Environment Studio(Color ambient, float brightness = 1.f);

  // Radiance towards `dir` as a surface of `roughness` (0 mirror .. 1 rough) sees it reflected.
  Color Radiance(Vector3 dir, float roughness) const;
  // Box `i` as a surface of `roughness` sees it reflected: the lobe widened, its centre's colour
  // scaled so it holds as much light as the sharp one. Radiance adds these up; the OpenGL
  // renderer works them out once per material instead of per pixel.
  struct Lobe {
    float sharpness;
    Color color;
  };
  Lobe ReflectedLobe(int i, float roughness) const;
  // What box `i` gives a matt surface facing it (`Diffuse` scales it by how it faces the box).
  Color DiffuseWeight(int i) const;
  // Irradiance on a surface facing `n`, divided by pi (what a white matt surface shows).
  Color Diffuse(Vector3 n) const;
};

// The specular reflectance of the environment integrated over the highlight (scale, bias of F0),
// for a view at cosine `ndv` and `roughness`.
Vector2 EnvironmentBrdf(float ndv, float roughness);

// GGX highlight of one light for unit vectors n, v, l: the value that multiplies the light's
// colour x cos(angle of incidence), with Fresnel for `f0` (one channel).
float GgxSpecular(Vector3 n, Vector3 v, Vector3 l, float roughness, float f0);

// x to the fifth (Schlick's Fresnel), by products.
inline float Pow5(float x) {
  float x2 = x * x;
  return x2 * x2 * x;
}

// Filmic tone curve (linear scene light to display light, 0..1).
float ToneCurve(float x);
// sRGB transfer: display light <-> encoded value, 0..1; colours above 1 (glows) pass as they are
// into light.
float SrgbToLinear(float v);
float LinearToSrgb(float v);
Color SrgbToLinear(Color c);

}  // namespace carcity
