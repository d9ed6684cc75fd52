#pragma once
// Drives another car round a track's centre line: it steers towards a point `LookAhead` metres
// along the line and holds `TargetSpeed`, slowing for bends. It sets the vehicle controller's
// inputs; the controller must be under external control.
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace carcity {

class VehicleController;

class TrafficDriver : public Component {
  CARCITY_COMPONENT_NO_METHODS(TrafficDriver)
  CARCITY_FIELD_TABLE(TrafficDriver)

 public:
  std::vector<Vector3> Path;  // closed loop, in driving order
  float LookAhead = 12;
  float TargetSpeed = 70;  // km/h on a straight
  int Next = 0;            // the path point steered at
  float Lane = 0;          // metres to the right of the line

  void Start() override;
  void FixedUpdate() override;
  // The index of the path point nearest to `p`.
  int Nearest(Vector3 p) const;

 private:
  Ref<VehicleController> car_;
};

}  // namespace carcity
