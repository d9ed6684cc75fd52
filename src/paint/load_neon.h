#pragma once
// The underglow of a driven car: with a stored pulse speed above 0 it pulses in the stored neon
// colour, dark to full and back, each half-cycle 1 / PulseSpeed seconds. A steady neon keeps the
// colour of its material.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"

namespace carcity {

class Material;

class LoadNeon : public Component {
  CARCITY_COMPONENT_NO_METHODS(LoadNeon)
  CARCITY_FIELD_TABLE(LoadNeon)

 public:
  Ref<GameObject> Neon;  // carries the projector
  int CarNumber = 0;
  float PulseSpeed = 0;
  Color pulseColor{0, 0, 0, 1};
  Material* NeonMat = nullptr;  // the projector's own material
  float Nintensity = 0;

  void Start() override;

 private:
  Routine Pulse();
  void Apply();
};

// Restarts a neon object when its scene starts.
class Neon : public Component {
  CARCITY_COMPONENT_NO_METHODS(Neon)

 public:
  Ref<GameObject> neon;
  void Start() override;
};

}  // namespace carcity
