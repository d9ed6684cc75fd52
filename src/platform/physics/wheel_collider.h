#pragma once
// A suspension wheel: a ray cast from the wheel's object down its -up axis finds the ground; a
// spring and damper push the body up, and slip-based tyre curves push it along the ground. The
// wheel is not a shape of the body (it never collides as a solid); it needs a Rigidbody on its
// object or a parent. Forces are applied in the World's fixed step, before the body is moved.
#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace carcity {

class Collider;
class PhysicsWorld;
class Rigidbody;

// Suspension spring: force = spring × (compression + targetPosition × suspensionDistance)
// + damper × compression speed, never pulling. targetPosition is the spring's preload as a
// fraction of the travel: 0 hangs the body as low as its weight compresses the spring.
struct JointSpring {
  float spring = 35000.f;  // N/m
  float damper = 4500.f;   // N·s/m
  float targetPosition = 0.f;
};

// Tyre grip against slip: rises linearly from (0, 0) to (extremumSlip, extremumValue), falls
// smoothly to (asymptoteSlip, asymptoteValue) and stays there. Values are multiples of the
// wheel's load; stiffness scales the whole curve (grip of the surface or the tyre).
// Forward slip is (wheel surface speed - ground speed) / max(|ground speed|, 1 m/s); sideways slip
// is sideways speed / max(|speed along the tyre|, 1 m/s), the tangent of the slip angle.
struct WheelFrictionCurve {
  float extremumSlip = 0.2f;
  float extremumValue = 1.f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.75f;
  float stiffness = 1.f;
  float Evaluate(float slip) const;  // uses |slip|; without stiffness
};

struct WheelHit {
  Vector3 point;
  Vector3 normal;
  Vector3 forwardDir, sidewaysDir;  // the tyre's directions on the ground
  float force = 0;                  // suspension force, N
  float forwardSlip = 0, sidewaysSlip = 0;
  Collider* collider = nullptr;
};

class WheelCollider : public Component {
  CARCITY_COMPONENT_NO_METHODS(WheelCollider)
  CARCITY_FIELD_TABLE(WheelCollider)

 public:
  ~WheelCollider() override;

  Vector3 center;  // the top of the travel, in the object's local frame
  float radius = 0.35f;
  float mass = 20.f;  // of the wheel; with the radius gives its spin inertia (0.5 m r²)
  float suspensionDistance = 0.3f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction{0.15f, 1.f, 0.6f, 0.6f, 1.f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.f, 0.5f, 0.75f, 1.f};
  float wheelDampingRate = 0.25f;  // N·m of spin loss per rad/s
  float drivetrainInertia = 0;  // kg·m² the engine and gearbox add to the spin (set by the car)
  float motorTorque = 0;        // N·m, positive drives forwards
  float brakeTorque = 0;        // N·m, never negative
  float steerAngle = 0;         // degrees about the object's up axis, positive to the right
  float camber = 0;             // degrees; negative leans the top of the tyre in towards the body
  // Grip multipliers the car sets (camber, handbrake); scale the friction curves' stiffness.
  float forwardGrip = 1.f, sidewaysGrip = 1.f;
  float forceAppPointDistance = 0.1f;  // tyre forces act this far below the wheel centre
  int layerMask = ~(1 << 2);           // what the wheel stands on

  bool isGrounded() const { return grounded_; }
  // False and `hit` untouched while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Where the wheel model goes: centre on the travel, rotated by steer, spin and camber.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;
  float rpm() const;                                  // spin, revolutions per minute
  float angularVelocity() const { return spin_; }     // rad/s
  float compression() const { return compression_; }  // metres from fully extended
  float sprungMass() const { return sprungMass_; }
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Internal: state kept by the physics world's wheel step.
  PhysicsWorld* physics_ = nullptr;
  bool grounded_ = false;
  WheelHit hit_;
  float spin_ = 0;      // rad/s
  float rotation_ = 0;  // degrees turned, for the pose
  float compression_ = 0;
  float compressionSpeed_ = 0;
  bool wasGrounded_ = false;
  float sprungMass_ = 0;
  bool sprungMassSet_ = false;
};

}  // namespace carcity
