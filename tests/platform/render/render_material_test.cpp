/*
 * Checks how Material ties a shader name to a set of named, typed properties and to the way it is
 * drawn. The shader supplies the starting properties, the blend mode, the lighting and the queue;
 * setters can then change values or add names, and a later change of shader must not lose them.
 */
#include <gtest/gtest.h>

#include "platform/render/material.h"

namespace carcity {
namespace {

TEST(RenderMaterial, StandardOffersThePaintProperties) {
  Material m;
  EXPECT_EQ(m.shader(), "Standard");
  for (const char* p :
       {"_Color", "_Glossiness", "_Metallic", "_MainTex", "_DecalsLayer", "_EmissionColor"})
    EXPECT_TRUE(m.HasProperty(p)) << p;
  // HasProperty tells a missing name from one at its default. The getters cannot, since they
  // return a value either way.
  EXPECT_FALSE(m.HasProperty("_ShadowTex"));
  EXPECT_EQ(m.GetColor("_Color"), Color::white());
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color::black());
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  EXPECT_FALSE(m.transparent());
  EXPECT_TRUE(m.lit());
}

TEST(RenderMaterial, PropertiesKeepTheirValuesAndTypes) {
  Material m;
  auto tex = std::make_shared<Texture2D>(4, 4);
  m.SetColor("_Color", {0.2f, 0.4f, 0.6f, 1});
  m.SetFloat("_Glossiness", 0.95f);
  m.SetTexture("_MainTex", tex);
  // Standard does not offer this name, so setting it is what creates the property.
  m.SetTexture("_ShadowTex", tex);  // any name can be added
  EXPECT_EQ(m.GetColor("_Color"), (Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.95f);
  EXPECT_EQ(m.GetTexture("_MainTex"), tex);
  EXPECT_TRUE(m.HasProperty("_ShadowTex"));
  // Reading with the wrong type gives the neutral value, not another property's bits.
  EXPECT_FLOAT_EQ(m.GetFloat("_Color"), 0.f);
  EXPECT_EQ(m.GetTexture("_Glossiness"), nullptr);
  // A missing colour reads as white, not black, unlike the 0 and null of the other two getters.
  EXPECT_EQ(m.GetColor("_Missing"), Color::white());
  // Materials share textures: a change to the image is seen through every material holding it.
  tex->SetPixel(0, 0, Color32{1, 2, 3, 4});
  EXPECT_EQ(m.GetTexture("_ShadowTex")->GetPixel(0, 0), (Color32{1, 2, 3, 4}));
}

TEST(RenderMaterial, ShaderDecidesBlendingAndQueue) {
  struct Case {
    const char* shader;
    BlendMode blend;
    bool lit;
    int queue;
  };
  // The last row is an unknown name: it behaves like Standard, opaque, lit and in queue 2000,
  // rather than failing.
  for (const Case& c : {Case{"Standard", BlendMode::Opaque, true, 2000},
                        Case{"Transparent", BlendMode::Alpha, true, 3000},
                        Case{"Unlit", BlendMode::Opaque, false, 2000},
                        Case{"Sprite", BlendMode::Alpha, false, 3000},
                        Case{"Additive", BlendMode::Additive, false, 3000},
                        Case{"SomethingElse", BlendMode::Opaque, true, 2000}}) {
    Material m(c.shader);
    EXPECT_EQ(m.blend(), c.blend) << c.shader;
    EXPECT_EQ(m.lit(), c.lit) << c.shader;
    EXPECT_EQ(m.queue(), c.queue) << c.shader;
  }
  Material glass("Transparent");
  // A queue set on the material wins over the shader's own, here 3100 instead of 3000.
  glass.renderQueue = 3100;
  EXPECT_EQ(glass.queue(), 3100);
}

TEST(RenderMaterial, SwitchingShaderKeepsValuesAndAddsMissingProperties) {
  Material m("Unlit");
  EXPECT_FALSE(m.HasProperty("_Metallic"));
  m.SetColor("_Color", Color::red());
  // Adds only what Unlit lacked. Resetting every property to its default would turn the red back
  // to white.
  m.SetShader("Standard");
  EXPECT_TRUE(m.HasProperty("_Metallic"));
  EXPECT_EQ(m.GetColor("_Color"), Color::red());
}

}  // namespace
}  // namespace carcity
