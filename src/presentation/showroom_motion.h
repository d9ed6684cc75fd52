#pragma once
// Small showroom movers: LookTarget turns its object towards a target, BilboardRender keeps its
// object turned like the main camera, CarContainerAnimation spins the car's turntable.
#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace carcity {

class LookTarget : public Component {
  CARCITY_COMPONENT_NO_METHODS(LookTarget)
 public:
  Ref<Transform> Target;
  float SmoothTime = 3;  // turn rate per second

  void FixedUpdate() override;
};

class BilboardRender : public Component {
  CARCITY_COMPONENT_NO_METHODS(BilboardRender)
 public:
  void Update() override;
};

class CarContainerAnimation : public Component {
  CARCITY_COMPONENT(CarContainerAnimation)
 public:
  float RotationIntensity = 0.5f;  // degrees per frame, about its own vertical axis
  void SetRotationIntensity(float degreesPerFrame) { RotationIntensity = degreesPerFrame; }

  void Update() override;
};

}  // namespace carcity
