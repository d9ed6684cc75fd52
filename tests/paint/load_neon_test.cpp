/*
 * Drives a LoadNeon component through stored preferences and reads the colour its projector ends
 * up with, then checks that a Neon component re-enables the object it points at. The test car is
 * built inactive, so a test can write its preferences before activation starts the loader. Frames
 * with a fixed step then advance the pulse, which makes the colour after a given frame
 * predictable.
 */
#include "paint/load_neon.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/projector.h"
#include "profile/prefs.h"

namespace carcity {
namespace {

struct NeonCar {
  World world;
  std::shared_ptr<Material> shared = std::make_shared<Material>("Additive");
  GameObject* car = world.CreateGameObject("Car");
  GameObject* neon = world.CreateGameObject("Neon", car->transform());
  LoadNeon* loader = nullptr;
  NeonCar() {
    shared->SetColor("_Color", {0, 0.5f, 1, 1});
    neon->AddComponent<Projector>()->material = shared;
    // Inactive before the loader is added, so CarNumber, Neon and the test's preferences are in
    // place when it starts.
    car->SetActive(false);
    loader = car->AddComponent<LoadNeon>();
    // The number is the prefix of the preference keys: 4 gives "4PulseSpeed" and "4neonR".
    loader->CarNumber = 4;
    loader->Neon = neon;
  }
  // Fetches the material from the projector on each call instead of using shared, since the pulse
  // must not show on the shared material.
  Color Shown() const { return neon->GetComponent<Projector>()->material->GetColor("_Color"); }
};

TEST(LoadNeon, NoStoredPulseSpeedLeavesTheSteadyColour) {
  // Zero means the key is not stored at all; -2 is stored but is no usable speed.
  for (float speed : {0.f, -2.f}) {
    NeonCar c;
    if (speed != 0) Prefs(c.world).SetFloat("4PulseSpeed", speed);
    Prefs(c.world).SetFloat("4neonR", 1);
    c.car->SetActive(true);
    for (int i = 0; i < 20; ++i) c.world.Frame(0.05f);
    EXPECT_EQ(c.Shown(), Color(0, 0.5f, 1, 1)) << speed;
    // A steady colour must not leave a routine running in the world.
    EXPECT_EQ(c.world.routineCount(), 0u);
  }
}

TEST(LoadNeon, PulsesFromDarkToTheStoredColourAndBackEveryQuarterSecondAtSpeedFour) {
  NeonCar c;
  SettingsStore& p = Prefs(c.world);
  p.SetFloat("4PulseSpeed", 4);
  p.SetFloat("4neonR", 1);
  p.SetFloat("4neonG", 0);
  p.SetFloat("4neonB", 0);
  c.car->SetActive(true);
  const float dt = 1.f / 16;  // four frames per half-cycle, exact in binary
  std::vector<float> red;
  // Eight frames make a full cycle, so 17 frames cover two cycles and the first step of a third.
  for (int i = 0; i < 17; ++i) {
    c.world.Frame(dt);
    red.push_back(c.Shown().r);
    EXPECT_EQ(c.Shown().g, 0);
    EXPECT_EQ(c.Shown().a, 1);
  }
  // The routine starts with the component; each frame adds or takes 0.25: 0.25 s up, 0.25 s down.
  const float expected[] = {0.25f, 0.5f,  0.75f, 1.f,   0.75f, 0.5f,  0.25f, 0.f,  0.25f,
                            0.5f,  0.75f, 1.f,   0.75f, 0.5f,  0.25f, 0.f,   0.25f};
  for (size_t i = 0; i < red.size(); ++i) EXPECT_NEAR(red[i], expected[i], 1e-4) << "frame " << i;
  // Another car with the template's material is not touched.
  EXPECT_EQ(c.shared->GetColor("_Color"), Color(0, 0.5f, 1, 1));
}

struct Counter : Component {
  CARCITY_COMPONENT_NO_METHODS(Counter)
  int* n = nullptr;
  void OnEnable() override {
    // The pointer is null until the test has wired it.
    if (n) ++*n;
  }
};

TEST(Neon, RestartsItsNeonObject) {
  World w;
  GameObject* neon = w.CreateGameObject("Underglow");
  int enables = 0;
  neon->SetActive(false);  // the counter is wired before it is first enabled
  auto* counter = neon->AddComponent<Counter>();
  counter->n = &enables;
  neon->SetActive(true);
  w.Frame(0.02f);
  // Taken after a frame, so just the enable caused by the restarter is counted.
  int before = enables;
  w.CreateGameObject("Restarter")->AddComponent<Neon>()->neon = neon;
  w.Frame(0.02f);
  EXPECT_EQ(enables, before + 1);
  EXPECT_TRUE(neon->activeSelf());
}

}  // namespace
}  // namespace carcity
