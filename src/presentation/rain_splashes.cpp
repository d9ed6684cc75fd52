/*
 * Polls the weather each frame and switches the splash emitter to match, scaling its rate from the
 * rain's.
 */
#include "presentation/rain_splashes.h"

#include "platform/render/particle_system.h"
#include "presentation/weather.h"

namespace carcity {

void RainSplashes::Update() {
  if (!splashes) return;
  ParticleSystem* rain = weather ? weather->particles.get() : nullptr;
  // Both the flag and a live rain emitter are needed, so a missing weather or particle system
  // counts as dry.
  bool raining = weather && weather->IsRaining && rain && rain->isEmitting();
  if (raining) {
    splashes->loop = true;
    splashes->rateOverTime = rain->rateOverTime * splashesPerDrop;
    if (!splashes->isEmitting()) splashes->Play();
  } else if (splashes->isEmitting()) {
    splashes->rateOverTime = 0;
    splashes->loop = false;
    splashes->Stop();
  }
}

}  // namespace carcity
