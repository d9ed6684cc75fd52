/*
 * Registers wheels with the physics world and turns the state its wheel step keeps (spin,
 * compression, ground contact) into readings and a pose for the wheel model. The friction curve
 * stands apart from that state and depends only on its own fields and the slip given.
 */
#include "platform/physics/wheel_collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace carcity {

CARCITY_FIELDS(WheelCollider, .Add("radius", &WheelCollider::radius)
                                  .Add("mass", &WheelCollider::mass)
                                  .Add("suspensionDistance", &WheelCollider::suspensionDistance)
                                  .Add("motorTorque", &WheelCollider::motorTorque)
                                  .Add("brakeTorque", &WheelCollider::brakeTorque)
                                  .Add("steerAngle", &WheelCollider::steerAngle)
                                  .Add("camber", &WheelCollider::camber)
                                  .Add("isGrounded", &WheelCollider::isGrounded)
                                  .Add("rpm", &WheelCollider::rpm)
                                  .Add("compression", &WheelCollider::compression)
                                  .Add("sprungMass", &WheelCollider::sprungMass)
                                  .Add("center", &WheelCollider::center))

float WheelFrictionCurve::Evaluate(float slip) const {
  float s = std::fabs(slip);
  // Also keeps the division below from dividing by zero.
  if (extremumSlip <= 0) return asymptoteValue;
  // With the default curve, a slip of 0.1 gives 1 × 0.1 / 0.2 = 0.5.
  if (s <= extremumSlip) return extremumValue * s / extremumSlip;
  // The second test covers an asymptote not beyond the extremum, which would make the next divisor
  // zero or negative.
  if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
  // Smoothstep from the extremum down to the asymptote.
  float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
  // Default curve at slip 0.5: t is 0.5 before and after smoothing, giving 0.875.
  t = t * t * (3 - 2 * t);
  return extremumValue + (asymptoteValue - extremumValue) * t;
}

WheelCollider::~WheelCollider() {
  if (physics_) physics_->Remove(this);
}

void WheelCollider::OnEnable() {
  PhysicsWorld::Of(world()).Add(this);
}

void WheelCollider::OnDisable() {
  if (physics_) physics_->Remove(this);
  // Remove leaves a wheel's physics_ set, so it is cleared here and the destructor does not call
  // again.
  physics_ = nullptr;
  // Stops GetGroundHit from reporting the last contact while disabled.
  grounded_ = false;
}

void WheelCollider::OnDestroy() {
  OnDisable();
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  return NearestBody(transform());
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

float WheelCollider::rpm() const {
  return spin_ * 60.f / (2 * Mathf::PI);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  Transform* t = transform();
  Vector3 top = t->TransformPoint(center);
  Vector3 down = -t->up();
  // Compression beyond the travel leaves the wheel at the top instead of above it.
  float travel = std::max(suspensionDistance - compression_, 0.f);
  position = top + down * travel;
  // Negative camber leans the top in towards the body: which way is "in" depends on the side
  // of the body the wheel is on.
  float side = 1;
  if (Rigidbody* rb = attachedRigidbody())
    side = rb->transform()->InverseTransformPoint(top).x < 0 ? -1.f : 1.f;
  // Read right to left: spin about the axle first, then camber, then steer, then the object's
  // rotation. Spinning first keeps the axle fixed to the leaned and steered wheel.
  rotation = t->rotation() * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
             Quaternion::AngleAxis(-camber * side, Vector3::forward()) *
             Quaternion::AngleAxis(rotation_, Vector3::right());
}

}  // namespace carcity
