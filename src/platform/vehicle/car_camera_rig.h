#pragma once
// What a car needs from the camera that follows it. The rig itself is the game's; the controller
// only tells it which car to follow and when the car hits something.
#include "platform/core/component.h"

namespace carcity {

class VehicleController;

class CarCameraRig : public Component {
  CARCITY_COMPONENT_NO_METHODS(CarCameraRig)

 public:
  // Called by the controller when it starts (and when the rig is assigned later).
  virtual void Follow(VehicleController& car) {}
  // Called on an impact; `speed` is the relative speed in m/s.
  virtual void OnImpact(VehicleController& car, float speed) {}
};

}  // namespace carcity
