/*
 * Checks the components that give a car a random look: body variants, paint and neon. The values
 * are drawn while a frame runs, so the tests build an object, run one frame and then read both the
 * drawn fields and what they did to the scene. For ranges and spread, hundreds of cars are built
 * and destroyed in one world. The paint and neon tests also check that a material shared between
 * objects is left alone, with each object getting one of its own.
 */
#include "tuning/random_looks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/projector.h"
#include "platform/render/scene_render.h"
#include "platform/render/texture.h"

namespace carcity {
namespace {

// The index is part of the name and equals the position in the list, so a variant can be
// recognised by its name. With n = 0 the list is empty.
VariantList List(World& w, Transform* parent, const std::string& name, int n) {
  VariantList l;
  for (int i = 0; i < n; ++i) l.push_back(w.CreateGameObject(name + std::to_string(i), parent));
  return l;
}

// Gives the index of the active variant, or -1 when none or several are active. A list of three
// that nobody has switched therefore fails the check instead of passing by chance.
int Shown(const VariantList& l) {
  int shown = -1, count = 0;
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i]->activeSelf()) shown = static_cast<int>(i), ++count;
  return count == 1 ? shown : -1;
}

// Lists of different lengths (1 to 4), wheels with 3 sets.
RandomTuning* MakeCar(World& w) {
  // The lengths differ on purpose: an index drawn for the four hoods and used on the two roofs
  // could fall outside the list. The single front bumper is the edge case where 0 is the one valid
  // result.
  GameObject* root = w.CreateGameObject("Other");
  auto* t = root->AddComponent<RandomTuning>();
  Transform* rt = root->transform();
  t->FrontBumpers = List(w, rt, "FB", 1);
  t->RearBumpers = List(w, rt, "RB", 2);
  t->SideSkirts = List(w, rt, "SS", 3);
  t->Hoods = List(w, rt, "HO", 4);
  t->Roofs = List(w, rt, "RO", 2);
  t->spoilers = List(w, rt, "SP", 3);
  // The four wheel lists need the same length, because one drawn index picks the wheel in all of
  // them.
  t->WheelFR = List(w, rt, "WFR", 3);
  t->WheelFL = List(w, rt, "WFL", 3);
  t->WheelRR = List(w, rt, "WRR", 3);
  t->WheelRL = List(w, rt, "WRL", 3);
  return t;
}

TEST(RandomTuning, DrawsAValidVariantForEveryListAndShowsOnlyIt) {
  World w(7);
  // Skirts and wheel sets have three variants, so the fourth counter in their rows stays at 0 and
  // is not checked below.
  std::array<std::array<int, 4>, 3> counts{};  // hood, side skirt, wheel set: how often each index
  for (int n = 0; n < 300; ++n) {
    // Each round needs a new car, since a car yields one draw here.
    RandomTuning* t = MakeCar(w);
    w.Frame(0.02f);
    const std::pair<const VariantList*, int> checks[] = {{&t->FrontBumpers, t->FrontBumperSelected},
                                                         {&t->RearBumpers, t->RearBumperSelected},
                                                         {&t->SideSkirts, t->SideSkirtSelected},
                                                         {&t->Hoods, t->HoodSelected},
                                                         {&t->Roofs, t->RoofSelected},
                                                         {&t->spoilers, t->SpoilerSelected},
                                                         {&t->WheelFR, t->WheelSelected},
                                                         {&t->WheelFL, t->WheelSelected},
                                                         {&t->WheelRR, t->WheelSelected},
                                                         {&t->WheelRL, t->WheelSelected}};
    // The range is asserted before the index is used. These are ASSERT checks, which leave the
    // test on failure, so a bad index never reaches the counters further down.
    for (auto [list, index] : checks) {
      ASSERT_GE(index, 0);
      ASSERT_LT(index, static_cast<int>(list->size()));
      ASSERT_EQ(Shown(*list), index);
    }
    ++counts[0][static_cast<size_t>(t->HoodSelected)];
    ++counts[1][static_cast<size_t>(t->SideSkirtSelected)];
    ++counts[2][static_cast<size_t>(t->WheelSelected)];
    // Removes the car so that the next frame has one car to deal with and not a growing crowd.
    w.DestroyImmediate(t->gameObject());
  }
  // Every variant turns up, roughly evenly (300 draws: expected 75 or 100 each).
  for (int i = 0; i < 4; ++i) EXPECT_GT(counts[0][static_cast<size_t>(i)], 40) << "hood " << i;
  // For an even draw the count has a standard deviation of about 8 around 100, so the limit of 60
  // lies almost five deviations down. That still catches a variant that is rarely drawn.
  for (int i = 0; i < 3; ++i) EXPECT_GT(counts[1][static_cast<size_t>(i)], 60) << "skirt " << i;
  for (int i = 0; i < 3; ++i) EXPECT_GT(counts[2][static_cast<size_t>(i)], 60) << "wheels " << i;
}

// One car in two parts: a body whose component draws the paint and a bumper whose component copies
// it.
struct PaintedCar {
  GameObject* body;
  GameObject* bumper;
  RandomColor* drawing;
  RandomColor* copying;
};

// Both renderers start with the same shared material, which is what makes it visible if a
// component paints that one directly.
PaintedCar MakePainted(World& w, const std::shared_ptr<Material>& shared,
                       const std::vector<std::shared_ptr<Texture2D>>& liveries) {
  PaintedCar c;
  c.body = w.CreateGameObject("Body");
  c.body->AddComponent<MeshRenderer>()->material = shared;
  c.drawing = c.body->AddComponent<RandomColor>();
  c.drawing->LiveryTexture = liveries;
  c.bumper = w.CreateGameObject("Bumper", c.body->transform());
  c.bumper->AddComponent<MeshRenderer>()->material = shared;
  c.copying = c.bumper->AddComponent<RandomColor>();
  // With Controller off, the component takes its values from the one in script, so script has to
  // point to the body's component.
  c.copying->Controller = false;
  c.copying->script = c.drawing;
  c.copying->LiveryTexture = liveries;
  return c;
}

TEST(RandomColor, DrawsInRangeCopiesForTheSecondSlotAndLeavesTheSharedMaterial) {
  World w(11);
  auto shared = std::make_shared<Material>("Standard");
  shared->SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
  std::vector<std::shared_ptr<Texture2D>> liveries = {std::make_shared<Texture2D>(2, 2),
                                                      std::make_shared<Texture2D>(2, 2)};
  // Starts at the top of the allowed range, so any lower draw replaces it.
  float minGloss = 1;
  for (int n = 0; n < 200; ++n) {
    PaintedCar c = MakePainted(w, shared, liveries);
    w.Frame(0.02f);
    const RandomColor& d = *c.drawing;
    // Colour channels and metal run from 0 to 1, gloss starts at 0.4, and emission may go up to
    // 1.5. The two alpha values are fixed, at 1 for the paint and 1.5 for the emission.
    for (float v : {d.color.r, d.color.g, d.color.b, d.metal}) {
      ASSERT_GE(v, 0.f);
      ASSERT_LE(v, 1.f);
    }
    EXPECT_EQ(d.color.a, 1.f);
    ASSERT_GE(d.gloss, 0.4f);
    ASSERT_LE(d.gloss, 1.f);
    minGloss = std::min(minGloss, d.gloss);
    for (float v : {d.EmitColor.r, d.EmitColor.g, d.EmitColor.b}) {
      ASSERT_GE(v, 0.f);
      ASSERT_LE(v, 1.5f);
    }
    EXPECT_EQ(d.EmitColor.a, 1.5f);
    ASSERT_GE(d.LiveryIndex, 0);
    ASSERT_LT(d.LiveryIndex, 2);

    // The copying slot shows the same paint on its own material.
    Material* body = c.body->GetComponent<MeshRenderer>()->material.get();
    Material* bumper = c.bumper->GetComponent<MeshRenderer>()->material.get();
    // Three different materials are required: neither part may keep the shared one, and the two
    // may not share a new one.
    ASSERT_NE(body, shared.get());
    ASSERT_NE(bumper, shared.get());
    ASSERT_NE(body, bumper);
    for (Material* m : {body, bumper}) {
      // Exact comparison is right here, as the drawn values are handed on and not calculated
      // again.
      EXPECT_EQ(m->GetColor("_Color"), d.color);
      EXPECT_EQ(m->GetColor("_EmissionColor"), d.EmitColor);
      EXPECT_EQ(m->GetFloat("_Glossiness"), d.gloss);
      EXPECT_EQ(m->GetFloat("_Metallic"), d.metal);
      EXPECT_EQ(m->GetTexture("_MainTex"), liveries[static_cast<size_t>(d.LiveryIndex)]);
    }
    EXPECT_EQ(c.copying->LiveryIndex, d.LiveryIndex);
    // The bumper is a child of the body, so destroying the body is meant to clear the whole car.
    w.DestroyImmediate(c.body);
  }
  // If gloss is drawn evenly from 0.4 to 1, about one draw in twelve is below 0.45, roughly 17 in
  // 200 cars. Missing all of them would be extremely unlikely.
  EXPECT_LT(minGloss, 0.45f);  // the low end is reached
  // After 200 cars the shared material still has the grey it was given at the start.
  EXPECT_EQ(shared->GetColor("_Color"), Color(0.5f, 0.5f, 0.5f, 1));
}

// Both cars are painted in the same frame, so a draw that depended on the time alone would give
// them the same colour. The empty livery list is the second case here: there is nothing to choose
// from, and the texture slot stays empty.
TEST(RandomColor, TwoInstancesUsuallyDiffer) {
  World w(3);
  auto shared = std::make_shared<Material>("Standard");
  PaintedCar a = MakePainted(w, shared, {});
  PaintedCar b = MakePainted(w, shared, {});
  w.Frame(0.02f);
  EXPECT_NE(a.drawing->color, b.drawing->color);
  // No livery textures: the paint stays plain.
  EXPECT_EQ(a.body->GetComponent<MeshRenderer>()->material->GetTexture("_MainTex"), nullptr);
}

// Two projectors start from one template material. Each must end up with its own, or the second
// colour would overwrite the first.
TEST(RandomNeonColor, GivesTheProjectorItsOwnMaterialInADrawnColour) {
  World w(5);
  auto glow = std::make_shared<Texture2D>(4, 4);
  auto templateMat = std::make_shared<Material>("Additive");
  GameObject* a = w.CreateGameObject("NeonA");
  a->AddComponent<Projector>()->material = templateMat;
  auto* na = a->AddComponent<RandomNeonColor>();
  na->texture = glow;
  GameObject* b = w.CreateGameObject("NeonB");
  b->AddComponent<Projector>()->material = templateMat;
  auto* nb = b->AddComponent<RandomNeonColor>();
  nb->texture = glow;
  w.Frame(0.02f);
  Projector* pa = a->GetComponent<Projector>();
  // Compares the pointers, so changes to NeonMat are changes to what the projector draws.
  ASSERT_EQ(pa->material, na->NeonMat);
  EXPECT_NE(pa->material, templateMat);
  EXPECT_EQ(na->NeonMat->GetColor("_Color"), na->color);
  EXPECT_EQ(na->color.a, 1.f);
  // The same picture has to be in both texture slots of the new material.
  EXPECT_EQ(na->NeonMat->GetTexture("_ShadowTex"), glow);
  EXPECT_EQ(na->NeonMat->GetTexture("_FalloffTex"), glow);
  EXPECT_NE(na->color, nb->color);
}

}  // namespace
}  // namespace carcity
