/*
 * Checks that floor splashes follow the rain at half its rate and die out once it stops. The
 * fixture puts a weather object and a splash emitter in one world, and the test sets the rain by
 * hand and steps fixed frames between checks.
 */
#include "presentation/rain_splashes.h"

#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "presentation/weather.h"

namespace carcity {
namespace {

constexpr float kStep = 0.02f;

struct Showroom {
  World world;
  Weather* weather = nullptr;
  ParticleSystem* rain = nullptr;
  ParticleSystem* splash = nullptr;

  Showroom() {
    world.BeginBatch();
    GameObject* sky = world.CreateGameObject("Weather");
    rain = sky->AddComponent<ParticleSystem>();
    rain->rateOverTime = 0;
    weather = sky->AddComponent<Weather>();
    weather->particles = rain;
    weather->FadeTime = 1000;  // one decision at start; the test sets the weather itself
    GameObject* floor = world.CreateGameObject("RainSplashes");
    splash = floor->AddComponent<ParticleSystem>();
    splash->rateOverTime = 0;
    splash->startLifetime = 0.3f;
    auto* splashes = floor->AddComponent<RainSplashes>();
    splashes->weather = weather;
    splashes->splashes = splash;
    world.EndBatch();
    Run(0.1f);
  }
  void Run(float seconds) {
    // The quotient is cut to whole frames, so 0.5 seconds at 0.02 runs 25 of them.
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) world.Frame(kStep);
  }
  // Sets the flag and the emitter together, since the splashes are given both the weather and,
  // through it, its particles.
  void Rain(float rate) {
    weather->IsRaining = true;
    rain->loop = true;
    rain->rateOverTime = rate;
    rain->Play();
  }
};

TEST(RainSplashes, FollowTheRainAndFadeWhenItStops) {
  Showroom s;
  s.weather->StopRain();
  s.Run(0.5f);
  EXPECT_EQ(s.splash->particleCount(), 0) << "no splashes while it is dry";

  s.Rain(200);
  s.Run(1);
  EXPECT_TRUE(s.splash->isEmitting());
  EXPECT_FLOAT_EQ(s.splash->rateOverTime, 100);
  EXPECT_GT(s.splash->particleCount(), 10);

  s.Rain(280);  // a heavier period: more splashes
  s.Run(0.1f);
  EXPECT_FLOAT_EQ(s.splash->rateOverTime, 140);

  s.weather->StopRain();
  s.Run(0.1f);
  EXPECT_FALSE(s.splash->isEmitting());
  // Longer than the 0.3 second splash lifetime, so the last ones emitted have expired.
  s.Run(0.5f);
  EXPECT_EQ(s.splash->particleCount(), 0) << "the last splashes fade out";
}

}  // namespace
}  // namespace carcity
