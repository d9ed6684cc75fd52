#pragma once
// A body the physics world moves: its colliders (on this object and on children without a body of
// their own) make one shape. The World's fixed step pushes what scene code changed (fields,
// velocities, the Transform) into the simulation and writes the simulated pose back.
#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace carcity {

class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate };
// Continuous: swept tests against everything, so a fast body cannot pass through a thin wall.
enum class CollisionDetectionMode { Discrete, Continuous };

// Bits for Rigidbody::constraints.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
  CARCITY_COMPONENT_NO_METHODS(Rigidbody)

 public:
  static constexpr bool kFoundFromChildren = true;  // colliders below look for it
  CARCITY_FIELD_TABLE(Rigidbody)

 public:
  ~Rigidbody() override;

  float mass = 1.f;           // kg
  float drag = 0.f;           // velocity decays as e^(-drag × t)
  float angularDrag = 0.05f;  // angular velocity decays as e^(-angularDrag × t)
  bool useGravity = true;
  bool isKinematic = false;  // moved by its Transform only; pushes others, is never pushed
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
  int constraints = RigidbodyConstraints::None;
  Vector3 centerOfMass;             // in the object's local frame
  float maxAngularVelocity = 50.f;  // radians per second

  // Velocities in world space; angular in radians per second.
  Vector3 velocity() const { return velocity_; }
  Vector3 angularVelocity() const { return angularVelocity_; }
  void SetVelocity(Vector3 v);
  void SetAngularVelocity(Vector3 w);
  // Velocity of the body at a world point.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;
  Vector3 worldCenterOfMass() const;

  // Forces, torques, impulses and velocity changes are gathered and applied at the next physics
  // step (in the order: velocity changes and impulses first, then forces over the step).
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

  // Kinematic moves: the body goes there at the next step (other bodies are pushed along).
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Internal: state shared with the physics world.
  struct Entry;
  Entry* entry_ = nullptr;
  PhysicsWorld* physics_ = nullptr;
  Vector3 velocity_, angularVelocity_;
  bool velocityDirty_ = false;
  // Accumulated for the next step, in world space: Newtons, Newton-metres, N·s, N·m·s, and the
  // mass-independent parts (m/s², rad/s², m/s, rad/s).
  Vector3 force_, torque_, impulse_, angularImpulse_;
  Vector3 acceleration_, angularAcceleration_, velocityChange_, angularVelocityChange_;
  bool hasMoveTarget_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;
};

// The nearest Rigidbody on `from`'s object or a parent, as GetComponentInParent<Rigidbody>()
// finds it, casting only components whose class can be one.
Rigidbody* NearestBody(Transform* from);

}  // namespace carcity
