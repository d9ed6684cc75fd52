#pragma once
// One wheel of a car driven by the VehicleController: sits on the wheel collider's object, holds
// the camber the garage set and the visible wheel it poses every frame.
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace carcity {

class Transform;
class WheelCollider;

class VehicleWheel : public Component {
  CARCITY_COMPONENT_NO_METHODS(VehicleWheel)
  CARCITY_FIELD_TABLE(VehicleWheel)

 public:
  float camberAngle = 0;      // degrees; negative leans the top of the tyre in towards the car
  Ref<Transform> wheelModel;  // the visible wheel; posed from the collider every frame
  Ref<WheelCollider> wheelCollider;  // taken from this object when not set

  void Awake() override;
  void LateUpdate() override;

  // The wheel collider, found on this object if the field is empty.
  WheelCollider* collider();
  // Grip factors camber gives the tyre: sideways grip rises a little up to 3 degrees of lean and
  // falls beyond; grip along the tyre only falls.
  float SidewaysGripFactor() const;
  float ForwardGripFactor() const;
};

}  // namespace carcity
