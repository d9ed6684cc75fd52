// The surface model's light budget: what goes in comes out, no more, and colours survive the
// trip into light and back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/draw_list.h"
#include "platform/render/pbr_shading.h"

namespace carcity {
namespace {

// White, rough, non-metal under a white sky: everything that arrives leaves again, from any
// angle; with a clear coat, what the coat reflects is taken from the paint below it.
TEST(RenderShading, WhiteFurnaceComesOutWhite) {
  struct Case {
    const char* what;
    float gloss, metal, coat, tolerance;
  };
  const Case cases[] = {
      {"rough paint", 0.f, 0.f, 0.f, 0.04f},     {"semi-gloss paint", 0.5f, 0.f, 0.f, 0.05f},
      {"lacquered paint", 0.f, 0.f, 1.f, 0.05f}, {"polished metal", 1.f, 1.f, 0.f, 0.06f},
      {"rough metal", 0.2f, 1.f, 0.f, 0.1f},
  };
  const Environment sky = Environment::Uniform(Color::white());
  for (const Case& c : cases)
    for (float angle : {0.f, 30.f, 60.f, 80.f}) {
      SCOPED_TRACE(std::string(c.what) + " seen at " + std::to_string(angle) + " degrees");
      SurfaceInput in;
      in.position = {0, 0, 0};
      in.normal = {0, 1, 0};
      float a = angle * Mathf::Deg2Rad;
      in.cameraPos = {std::sin(a) * 5, std::cos(a) * 5, 0};
      in.albedo = Color::white();
      in.glossiness = c.gloss;
      in.metallic = c.metal;
      in.clearCoat = c.coat;
      SurfaceLight s = ShadeSurface({}, sky, in);
      float out = s.diffuse.r + s.specular.r;
      EXPECT_NEAR(out, 1.f, c.tolerance);
      EXPECT_NEAR(s.diffuse.g + s.specular.g, out, 1e-4f);  // grey in, grey out
    }
}

// A second light's highlight shows on glossy, metal and coated surfaces; a rough dielectric
// takes it from the first light only, yet is lit by both.
TEST(RenderShading, RoughDielectricsTakeOneHighlight) {
  struct Case {
    const char* what;
    float gloss, metal, coat;
    bool secondHighlight;
  };
  const Case cases[] = {
      {"rough paint", 0.3f, 0.f, 0.f, false},     {"just rough enough", 0.65f, 0.f, 0.f, false},
      {"semi-gloss paint", 0.8f, 0.f, 0.f, true}, {"rough metal", 0.3f, 1.f, 0.f, true},
      {"rough, lacquered", 0.3f, 0.f, 1.f, true},
  };
  auto sun = [](Vector3 toward) {
    LightData l;
    l.type = LightType::Directional;
    l.direction = -toward.normalized();
    l.intensity = 1;
    return l;
  };
  // The first light from the side, the second mirrored straight into the camera.
  const LightData first = sun({1, 0.3f, 0}), second = sun({-1, 1, 0});
  SurfaceInput in;
  in.position = {0, 0, 0};
  in.normal = {0, 1, 0};
  in.cameraPos = {5, 5, 0};
  in.albedo = {0.5f, 0.5f, 0.5f, 1};
  const Environment dark = Environment::Uniform(Color::black());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in.glossiness = c.gloss;
    in.metallic = c.metal;
    in.clearCoat = c.coat;
    SurfaceLight one = ShadeSurface({first}, dark, in),
                 both = ShadeSurface({first, second}, dark, in);
    EXPECT_GT(both.diffuse.r + 0.01f, one.diffuse.r + (c.metal > 0 ? 0.f : 0.1f));
    if (c.secondHighlight)
      EXPECT_GT(both.specular.r, one.specular.r + 0.01f);
    else
      EXPECT_FLOAT_EQ(both.specular.r, one.specular.r);
  }
}

TEST(RenderShading, UniformEnvironmentLooksTheSameFromEverywhere) {
  const Color c{0.3f, 0.5f, 0.7f, 1};
  Environment e = Environment::Uniform(c);
  for (Vector3 d : {Vector3{0, 1, 0}, Vector3{1, 0, 0}, Vector3{0, -1, 0},
                    Vector3{0.3f, -0.2f, 0.9f}.normalized()})
    for (float rough : {0.f, 0.5f, 1.f}) {
      Color r = e.Radiance(d, rough), irr = e.Diffuse(d);
      EXPECT_NEAR(r.r, c.r, 1e-5f);
      EXPECT_NEAR(r.b, c.b, 1e-5f);
      EXPECT_NEAR(irr.g, c.g, 1e-5f);
    }
}

// Spreading a soft box's reflection over a rough surface keeps its light, so rough paint is not
// darker or brighter than polished paint in the studio, only softer.
TEST(RenderShading, RoughReflectionsKeepTheSoftBoxesLight) {
  Environment e = Environment::Uniform(Color::black());
  e.boxCount = 1;
  e.boxes[0] = {Vector3{0.3f, 0.9f, 0.2f}.normalized(), {3, 3, 3, 1}, 40.f};
  auto total = [&](float rough) {
    double sum = 0;
    const int n = 256;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < 2 * n; ++j) {
        float theta = (i + 0.5f) / n * Mathf::PI, phi = (j + 0.5f) / (2 * n) * 2 * Mathf::PI;
        Vector3 d{std::sin(theta) * std::cos(phi), std::cos(theta),
                  std::sin(theta) * std::sin(phi)};
        sum += e.Radiance(d, rough).r * std::sin(theta);
      }
    return sum * (Mathf::PI / n) * (2 * Mathf::PI / (2 * n));
  };
  double sharp = total(0.f);
  EXPECT_GT(sharp, 0.3);
  for (float rough : {0.3f, 0.6f, 1.f})
    EXPECT_NEAR(total(rough) / sharp, 1.0, 0.08) << "roughness " << rough;
}

TEST(RenderShading, SrgbRoundTripKeepsEveryByte) {
  for (int v = 0; v <= 255; ++v) {
    float lin = SrgbToLinear(v / 255.f);
    EXPECT_EQ(static_cast<int>(std::lround(LinearToSrgb(lin) * 255)), v);
  }
  EXPECT_NEAR(SrgbToLinear(0.5f), 0.214f, 0.001f);  // mid grey is a fifth of white's light
  EXPECT_FLOAT_EQ(SrgbToLinear(2.5f), 2.5f);        // glows above white stay light levels
}

TEST(RenderShading, ToneCurveKeepsDarksAndRollsOffHighlights) {
  for (float x : {0.f, 0.05f, 0.2f, 0.5f}) EXPECT_FLOAT_EQ(ToneCurve(x), x);
  float last = 0;
  for (float x = 0.f; x < 20.f; x += 0.05f) {
    float y = ToneCurve(x);
    EXPECT_GE(y, last);
    EXPECT_LE(y, 1.f);
    last = y;
  }
  EXPECT_GT(ToneCurve(4.f), 0.97f);
  EXPECT_LT(ToneCurve(2.f), 0.99f);  // bright, yet not clipped
}

}  // namespace
}  // namespace carcity
