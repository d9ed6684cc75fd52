#pragma once
// On a drivable car: paints it as the paint shop stored it for this car number (body colour,
// gloss and metal, livery, glass, wheel and neon colours, plate design), once, when the car
// starts. The car's materials are its own copies, so other cars of the same template keep theirs.
#include <memory>
#include <vector>

#include "platform/core/component.h"

namespace carcity {

class Material;
struct Texture2D;

class LoadPaint : public Component {
  CARCITY_COMPONENT_NO_METHODS(LoadPaint)

 public:
  int CarNumber = 0;
  std::shared_ptr<Material> Body, Glass, Rim, Neon, Plate;
  std::vector<std::shared_ptr<Texture2D>> Livery;  // built-in liveries by livery number
  std::vector<std::shared_ptr<Texture2D>> Plates;  // plate designs

  void Start() override;
};

}  // namespace carcity
