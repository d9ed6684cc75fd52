#pragma once
// The showroom floor gets wet while it rains: darker and glossier, so it shows a sheen of the
// lights, and dries again over a few seconds when the rain stops.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"

namespace carcity {

class Material;
class Weather;

class WetFloor : public Component {
  CARCITY_COMPONENT_NO_METHODS(WetFloor)
 public:
  Ref<Weather> weather;
  std::shared_ptr<Material> floor;
  float wetGloss = 0.92f;
  float wetDarken = 0.7f;  // the floor's colour is multiplied by this when soaked
  float secondsToWet = 4;  // and as long again to dry

  void Start() override;
  void Update() override;
  float wetness() const { return wet_; }

 private:
  void Apply();
  float wet_ = 0, dryGloss_ = 0;
  Color dryColor_{1, 1, 1, 1};
};

}  // namespace carcity
