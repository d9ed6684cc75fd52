#pragma once
// The kit's own simple wheel-collider vehicles, cars and motorcycles: the character enters one
// from its "VehicleArea" trigger and drives it with the move axes (throttle, brakes, steering, a
// speed cap, an anti-roll bar for cars, lean and self-righting for motorcycles). A non-convex
// collision copy of the body on layer 12 (MeshColliderCorrect) takes the bullet holes.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/tags_layers.h"
#include "platform/math/quaternion.h"
#include "platform/physics/physics_types.h"

namespace carcity {

class MeshCollider;
class Rigidbody;
class ThirdPersonController;
class Transform;
class WheelCollider;

enum class VehicleType : int32_t { Car = 0, Motorcycle = 1 };

// Layer of the vehicles' collision copies.
inline constexpr int kVehicleCollisionCopyLayer = layers::VehicleCollisionCopy;

class Vehicle : public Component {
  CARCITY_COMPONENT_NO_METHODS(Vehicle)
  CARCITY_FIELD_TABLE(Vehicle)
 public:
  Ref<ThirdPersonController> pl;
  float _horizontal = 0, _vertical = 0;
  bool _break = false;
  VehicleType TypeOfVehicle = VehicleType::Car;
  Ref<Transform> SteeringWheel;
  float MaxVelocity = 60;
  float TorqueForce = 2000;
  float BreakForce = 8000;
  float Friction = 200;
  float AntiRoll = 50000;
  float WheelRotationVelocity = 5;
  float WheelAngleMax = 45;
  float MotocycleAngleMax = 30;
  Ref<Transform> MotorcycleBodyPivot, MotorcycleRotZ;
  float RotZ = 0, SmothRotZ = 0, SmothSteeringWheel = 0, smoothYrotation = 0;
  Ref<Transform> PlayerLocation, LeftHandPositionIK, RightHandPositionIK, LeftFootPositionIK,
      RightFootPositionIK;
  bool AirControl = false;
  float InAirForce = 0;
  int WhatIsGround = kAllLayers;
  Ref<Transform> CenterOfMassPosition;
  std::vector<Ref<WheelCollider>> WheelColliders;
  std::vector<Ref<Transform>> Wheels;
  bool KillPlayerWhenHitsTooHard = false;
  float VelocityToKillPLayer = 30;
  Ref<Rigidbody> rb;
  RaycastHit hit;
  bool CheckOverturned = true;
  Vector3 OverturnedCheckOfsset{0, 0.5f, 0}, OverturnedCheckScale{0.8f, 0.4f, 1.5f};
  bool IsOverturned = false;
  bool IsOn = false;
  bool OnFloor = false;
  bool ControllRotation = true;
  bool GenerateOnStart = false;
  Ref<GameObject> VehicleMesh;
  Ref<MeshCollider> MeshColliderCorrect;
  Vector3 pos;
  Quaternion rot;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;

  void GenerateMeshColliderCorrection();
  void UpdateMeshColliderCorrection();
  void VehicleControl();
  void ControllMotorcycle();
  void AntiOverturned();
  void Overturned();
  void InputController();
  void UpdateWheelsMeshes();

  // The vehicle's roll, in (-180, 180].
  float Roll() const;
};

// On a vehicle's collision copy: what sticks to the copy (bullet holes) moves onto the visible
// body when the copy touches something.
class MeshColliderCorrect : public Component {
  CARCITY_COMPONENT_NO_METHODS(MeshColliderCorrect)
 public:
  Ref<GameObject> Mesh;
  std::vector<Ref<Transform>> gameobjectschilds;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;

 private:
  void MoveChildren();
};

}  // namespace carcity
