#pragma once
// On a drivable car's root, next to its vehicle controller: PerformanceLoader adds the fitted
// engine, turbo and brake stages of this car number to the controller's tunables; DetailsLoader
// puts the suspension screen's camber, track offsets and ride height of this car's name on its
// wheels. Each acts once, when it starts (before the controller drives), and only reads the
// store.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace carcity {

class VehicleController;

struct Engines {
  float HP = 0;  // added to the maximum speed (km/h)
};
struct Turbos {
  float NM = 0;  // added to the maximum engine torque
};
struct Brakes {
  float BNM = 0;  // added to the brake torque
};

class PerformanceLoader : public Component {
  CARCITY_COMPONENT_NO_METHODS(PerformanceLoader)

 public:
  Ref<VehicleController> Controller;
  int CarNumber = 0;
  std::vector<Engines> Engine;  // by stage; entry 0 applies to a stock car too
  std::vector<Turbos> Turbo;
  std::vector<Brakes> Brake;

  void Start() override;
};

class DetailsLoader : public Component {
  CARCITY_COMPONENT_NO_METHODS(DetailsLoader)

 public:
  std::string CarName;
  Ref<VehicleController> CarController;

  void Start() override;
};

}  // namespace carcity
