#include "presentation/wet_floor.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/render/material.h"
#include "presentation/weather.h"

namespace carcity {
namespace {

// The floor soaks while it rains and dries when the rain stops, back to exactly how it was.
TEST(WetFloor, SoaksInTheRainAndDriesAfter) {
  World world{7};
  auto floorMat = std::make_shared<Material>("Standard");
  floorMat->SetFloat("_Glossiness", 0.6f);
  floorMat->SetColor("_Color", {0.2f, 0.3f, 0.4f, 1});
  // A weather object that does not decide by itself during the test.
  GameObject* go = world.CreateGameObject("Weather");
  auto* weather = go->AddComponent<Weather>();
  weather->FadeTime = 1000;
  auto* wet = world.CreateGameObject("Floor")->AddComponent<WetFloor>();
  wet->weather = weather;
  wet->floor = floorMat;
  wet->secondsToWet = 2;
  world.Frame(0.02f);
  weather->IsRaining = true;
  for (int i = 0; i < 50; ++i) world.Frame(0.02f);  // one second: half wet
  EXPECT_NEAR(wet->wetness(), 0.5f, 0.02f);
  for (int i = 0; i < 100; ++i) world.Frame(0.02f);
  EXPECT_FLOAT_EQ(wet->wetness(), 1.f);
  EXPECT_NEAR(floorMat->GetFloat("_Glossiness"), wet->wetGloss, 1e-5f);
  EXPECT_NEAR(floorMat->GetColor("_Color").b, 0.4f * wet->wetDarken, 1e-5f);
  weather->IsRaining = false;
  for (int i = 0; i < 150; ++i) world.Frame(0.02f);
  EXPECT_FLOAT_EQ(wet->wetness(), 0.f);
  EXPECT_NEAR(floorMat->GetFloat("_Glossiness"), 0.6f, 1e-5f);
  EXPECT_NEAR(floorMat->GetColor("_Color").g, 0.3f, 1e-5f);
}

}  // namespace
}  // namespace carcity
