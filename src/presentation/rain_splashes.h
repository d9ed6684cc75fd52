#pragma once
// Drops landing on the showroom floor: while the weather rains, a floor-level emitter throws small
// splashes at a rate that follows the rain's own (a share of the drops that reach the floor); when
// the rain stops no new splash starts and the last ones fade out.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace carcity {

class ParticleSystem;
class Weather;

class RainSplashes : public Component {
  CARCITY_COMPONENT_NO_METHODS(RainSplashes)
 public:
  Ref<Weather> weather;
  Ref<ParticleSystem> splashes;
  float splashesPerDrop = 0.5f;

  void Update() override;
};

}  // namespace carcity
