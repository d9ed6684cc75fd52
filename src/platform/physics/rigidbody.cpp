/*
 * Collects what scene code asks of a body until the next physics step. The setters, force calls
 * and moves write only members and flags here; none of them touches the simulation directly.
 * Enabling registers the body with its World's physics, and disabling or destruction removes it.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"

namespace carcity {

CARCITY_FIELDS(Rigidbody, .Add("mass", &Rigidbody::mass)
                              .Add("drag", &Rigidbody::drag)
                              .Add("angularDrag", &Rigidbody::angularDrag)
                              .Add("useGravity", &Rigidbody::useGravity)
                              .Add("isKinematic", &Rigidbody::isKinematic)
                              .Add("centerOfMass", &Rigidbody::centerOfMass)
                              .Add("velocity", &Rigidbody::velocity)
                              .Add("angularVelocity", &Rigidbody::angularVelocity))

Rigidbody::~Rigidbody() {
  if (physics_ && entry_) physics_->Remove(this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Of(world()).Add(this);
}

void Rigidbody::OnDisable() {
  // physics_ stays set afterwards, so a second call reaches Remove again, which returns at once on
  // the null entry_.
  if (physics_) physics_->Remove(this);
}

void Rigidbody::OnDestroy() {
  OnDisable();
}

void Rigidbody::SetVelocity(Vector3 v) {
  velocity_ = v;
  velocityDirty_ = true;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  angularVelocity_ = w;
  velocityDirty_ = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // Rotation and position only: the object's scale does not move the centre of mass.
  return transform()->position() + transform()->rotation() * centerOfMass;
}

Vector3 Rigidbody::GetPointVelocity(Vector3 p) const {
  // For a spin of (0, 2, 0), a point 1 m along +X from the centre of mass gains (0, 0, -2).
  return velocity_ + Vector3::Cross(angularVelocity_, p - worldCenterOfMass());
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
  // Each mode has its own sum because the units differ and two of them do not depend on mass.
  switch (mode) {
    case ForceMode::Force:
      force_ += f;
      break;
    case ForceMode::Acceleration:
      acceleration_ += f;
      break;
    case ForceMode::Impulse:
      impulse_ += f;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += f;
      break;
  }
}

void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) {
  AddForce(transform()->rotation() * f, mode);
}

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      torque_ += t;
      break;
    case ForceMode::Acceleration:
      angularAcceleration_ += t;
      break;
    case ForceMode::Impulse:
      angularImpulse_ += t;
      break;
    case ForceMode::VelocityChange:
      angularVelocityChange_ += t;
      break;
  }
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
  Vector3 arm = p - worldCenterOfMass();
  Vector3 torque = Vector3::Cross(arm, f);
  switch (mode) {
    case ForceMode::Force:
      force_ += f;
      torque_ += torque;
      break;
    case ForceMode::Acceleration:
      // Unlike AddForce, this converts to a force with the mass at the time of the call: 3 m/s² on
      // 2 kg adds 6 N. A later change of mass does not alter it.
      force_ += f * mass;
      torque_ += torque * mass;
      break;
    case ForceMode::Impulse:
      impulse_ += f;
      angularImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      impulse_ += f * mass;
      angularImpulse_ += torque * mass;
      break;
  }
}

void Rigidbody::MovePosition(Vector3 p) {
  // Without an earlier target the current rotation is held; after MoveRotation its requested
  // rotation is kept, so the two calls combine in either order.
  if (!hasMoveTarget_) moveRotation_ = transform()->rotation();
  movePosition_ = p;
  hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!hasMoveTarget_) movePosition_ = transform()->position();
  moveRotation_ = q.normalized();
  hasMoveTarget_ = true;
}

}  // namespace carcity
