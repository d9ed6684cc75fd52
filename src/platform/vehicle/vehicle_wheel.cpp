/*
 * Turns a wheel's camber into grip factors, hands the angle to the wheel collider and poses the
 * visible wheel from that collider.
 */
#include "platform/vehicle/vehicle_wheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

namespace carcity {

CARCITY_FIELDS(VehicleWheel, .Add("camberAngle", &VehicleWheel::camberAngle)
                                 .Add("sidewaysGrip", &VehicleWheel::SidewaysGripFactor)
                                 .Add("forwardGrip", &VehicleWheel::ForwardGripFactor))

void VehicleWheel::Awake() {
  if (!wheelCollider) wheelCollider = gameObject()->GetComponent<WheelCollider>();
}

WheelCollider* VehicleWheel::collider() {
  if (!wheelCollider) wheelCollider = gameObject()->GetComponent<WheelCollider>();
  return wheelCollider.get();
}

// The sign of the camber doesn't matter here. Both branches give 1.06 at 3 degrees, so the curve
// has no jump; 5 degrees gives 1.00, and the floor of 0.5 is reached near 21.7.
float VehicleWheel::SidewaysGripFactor() const {
  float lean = std::fabs(camberAngle);
  // A little negative camber keeps the loaded outer tyre flat in a corner; too much lifts it.
  float f = lean <= 3 ? 1 + 0.02f * lean : 1.06f - 0.03f * (lean - 3);
  return std::clamp(f, 0.5f, 1.06f);
}

float VehicleWheel::ForwardGripFactor() const {
  return std::clamp(1 - 0.012f * std::fabs(camberAngle), 0.6f, 1.f);
}

void VehicleWheel::LateUpdate() {
  WheelCollider* w = collider();
  if (!w) return;
  // Set before the model check, so a wheel without a visible model still passes its camber on.
  w->camber = camberAngle;
  Transform* model = wheelModel.get();
  if (!model) return;
  Vector3 pos;
  Quaternion rot;
  w->GetWorldPose(pos, rot);
  model->SetPositionAndRotation(pos, rot);
}

}  // namespace carcity
