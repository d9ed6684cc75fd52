/*
 * Activates a car with a LoadPaint component and checks which colours, numbers and textures reach
 * its materials. The fixture hands the component the same material and texture pointers it keeps
 * itself, so a test reads the result straight from the fixture. Preferences must be written before
 * Start(), which activates the car and runs one frame.
 */
#include "paint/load_paint.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

struct PaintedCar {
  World world;
  std::shared_ptr<Material> body = std::make_shared<Material>("Standard"),
                            glass = std::make_shared<Material>("Transparent"),
                            rim = std::make_shared<Material>("Standard"),
                            neon = std::make_shared<Material>("Additive"),
                            plate = std::make_shared<Material>("Standard");
  // Two textures per list, so index 1 is the last valid one. They are told apart by pointer, not
  // by their pixels.
  std::vector<std::shared_ptr<Texture2D>> liveries = {std::make_shared<Texture2D>(2, 2),
                                                      std::make_shared<Texture2D>(2, 2)},
                                          plates = {std::make_shared<Texture2D>(2, 2),
                                                    std::make_shared<Texture2D>(2, 2)};
  GameObject* car = world.CreateGameObject("Car");
  PaintedCar() {
    // Keeps the component from starting before its fields are filled in below and the test has
    // stored its values.
    car->SetActive(false);
    auto* p = car->AddComponent<LoadPaint>();
    p->CarNumber = 2;
    p->Body = body;
    p->Glass = glass;
    p->Rim = rim;
    p->Neon = neon;
    p->Plate = plate;
    p->Livery = liveries;
    p->Plates = plates;
  }
  void Start() {
    car->SetActive(true);
    world.Frame(0.02f);
  }
};

TEST(LoadPaint, PaintsTheCarAsThePaintShopStoredIt) {
  PaintedCar c;
  SettingsStore& p = Prefs(c.world);
  // Keys begin with the car's number, but the plate's key ends with it: "2Livery" against
  // "Plate2".
  p.SetFloat("2RedMat", 0.2f);
  p.SetFloat("2GreenMat", 0.4f);
  p.SetFloat("2BlueMat", 0.6f);
  p.SetFloat("2GlossMat", 0.5f);
  p.SetFloat("2MetalMat", 0.7f);
  p.SetInt("2Livery", 1);
  p.SetFloat("2GlassA", 0.4f);
  p.SetFloat("2wheel1R", 0.1f);
  p.SetFloat("2neonG", 1);
  p.SetInt("Plate2", 1);
  p.SetFloat("3RedMat", 1);  // another car's paint
  c.Start();
  EXPECT_EQ(c.body->GetColor("_Color"), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_FLOAT_EQ(c.body->GetFloat("_Glossiness"), 0.5f);
  EXPECT_FLOAT_EQ(c.body->GetFloat("_Metallic"), 0.7f);
  EXPECT_EQ(c.body->GetTexture("_MainTex"), c.liveries[1]);
  // Only the glass alpha was stored; the colour itself comes out black.
  EXPECT_EQ(c.glass->GetColor("_Color"), Color(0, 0, 0, 0.4f));
  // Green and blue of the rim were not stored and fall back to 1, while the missing neon channels
  // below fall back to 0.
  EXPECT_EQ(c.rim->GetColor("_Color"), Color(0.1f, 1, 1, 1));
  EXPECT_EQ(c.neon->GetColor("_Color"), Color(0, 1, 0, 1));
  EXPECT_EQ(c.plate->GetTexture("_MainTex"), c.plates[1]);
}

TEST(LoadPaint, NothingStoredGivesTheShopsDefaultsAndBadIndicesLeaveTexturesAlone) {
  PaintedCar c;
  // One index past the end of the two liveries and one below zero, to cover both sides of the
  // range check.
  Prefs(c.world).SetInt("2Livery", 7);
  Prefs(c.world).SetInt("Plate2", -1);
  c.Start();
  EXPECT_EQ(c.body->GetColor("_Color"), Color(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(c.body->GetFloat("_Glossiness"), 0.95f);
  // The materials began without a texture, so null shows that nothing was assigned.
  EXPECT_EQ(c.body->GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(c.glass->GetColor("_Color"), Color(0, 0, 0, 1));
  EXPECT_EQ(c.rim->GetColor("_Color"), Color(1, 1, 1, 1));
  EXPECT_EQ(c.plate->GetTexture("_MainTex"), nullptr);
}

}  // namespace
}  // namespace carcity
