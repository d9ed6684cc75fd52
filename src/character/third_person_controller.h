#pragma once
// The on-foot character: a physics body (rigid body and capsule) with the humanoid animator,
// moved by camera-relative input. Walks, runs, crouches, jumps, rolls, slides down steep slopes,
// climbs small steps, plays footsteps by surface, leans into turns and dies by health or dead
// zones. Armed, it carries a rack of weapons (weapon.h; the steps in character_weapons.cpp);
// unarmed, the shot button punches (character_punch.cpp); it drives the kit's vehicles
// (vehicle.h; the driving step in character_driving.cpp).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"
#include "platform/net/world_link.h"
#include "platform/physics/physics_types.h"

namespace carcity {

class Animator;
class AudioClip;
class AudioSource;
class Camera;
class CamPivotController;
class AdvancedRagdollController;
class OrtoFootPlacement;
class GameManagerAndUI;
class NetworkView;
class Rigidbody;
class Transform;
class Vehicle;
class Weapon;
class WeaponAimRotationCenter;

struct FootstepAudios {
  std::string SurfaceTag;
  std::vector<std::shared_ptr<AudioClip>> AudioClips;
};

class ThirdPersonController : public Component, public RpcReceiver {
  CARCITY_COMPONENT(ThirdPersonController)
  CARCITY_FIELD_TABLE(ThirdPersonController)

 public:
  // References.
  Ref<GameManagerAndUI> Game;
  Ref<Animator> anim;
  Ref<Rigidbody> rb;
  Ref<Camera> MyCamera;
  Ref<CamPivotController> MyPivotCamera;
  Ref<AdvancedRagdollController> advancedRagdollController;
  Ref<OrtoFootPlacement> FootPlacerIK;
  Ref<NetworkView> tarnView;

  float Speed = 3;
  float RotationSpeed = 3;
  float JumpForce = 2.5f;
  bool isDeadOnline = false;
  float AirInfluenceControll = 0.5f;
  bool CurvedMovement = true;
  bool BodyInclination = true;
  bool RootMotion = false;
  float RootMotionSpeed = 1;
  bool RootMotionRotation = true;
  Vector3 RootMotionDeltaPosition;
  Ref<Transform> DirectionTransform;
  float VelocityMultiplier = 0;
  float VerticalY = 0, HorizontalX = 0;
  float BodyRotation = 0;
  Vector3 DesiredDirection;
  Vector3 EulerRotation;
  float LastX = 0, LastY = 0, LastVelMult = 0;
  Quaternion DesiredCameraRotation;
  bool RagdollWhenDie = false, SlowmotionWhenDie = false;
  int WhatIsGround = kAllLayers;
  float GroundCheckRadious = 0.1f, GroundCheckHeighOfsset = 0, GroundCheckSize = 1;
  bool EnableStepCorrection = true;
  int StepCorrectionMask = 0;
  float FootstepHeight = 0.55f, ForwardStepOffset = 0.3f, StepHeight = 0.05f;
  float MaxFootstepTime = 0.45f, currentFootstepTime = 0;
  Ref<AudioSource> AudioS;
  std::vector<FootstepAudios> FootstepAudioClips;
  bool EnabledPunchAttacks = false;
  float currenttimetodisable_isattacking = 0;
  int WeaponID = -1;
  float IsArmedWeight = 0;
  Ref<Transform> IKPositionRightHand, IKPositionLeftHand, HumanoidSpine;
  float WeightIK = 0;
  int WeaponLayer = 0;
  Ref<Weapon> WeaponInUse;
  // The rack, indexed by switch id, and where the weapons are held.
  std::vector<Ref<Weapon>> Weapons;
  Ref<Transform> PivotWeapons;
  Ref<WeaponAimRotationCenter> WeaponPositions;
  int CrosshairHitMask = ~0;
  std::string PunchCollisionParticle;           // hit effect template, by resource name
  std::shared_ptr<AudioClip> PunchImpactAudio;  // played when a blow lands
  // The kit vehicle whose "VehicleArea" the character stands in.
  Ref<Vehicle> VehicleInArea;
  float Health = 100;
  // State flags.
  bool IsDead = false, DisableAllMove = false, CanMove = false, IsMoving = false, IsRunning = false,
       IsCrouched = false, IsJumping = false, IsGrounded = true, IsAttacking = false,
       IsArmed = false, IsAiming = false, ToPickupWeapon = false, IsRolling = false,
       IsDriving = false, ToEnterVehicle = false, Shot = false, CanShoot = false,
       IsReloading = false, WallInFront = false, InverseKinematics = true, IsSliding = false;
  float SlidingVelocity = 0, GroundAngle = 0;
  RaycastHit Step_Hit;
  bool AdjustHeight = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  void OnCollisionEnter(const Collision& collision) override;

  // Called by name: the root-motion handler, timers and animation events.
  void OnAnimatorMove();
  void _disablejump() { IsJumping = false; }
  void _disableroll() { IsRolling = false; }
  void nomove() { CanMove = false; }
  void move() {
    DisableAllMove = false;
    CanMove = true;
  }
  void noik() { InverseKinematics = false; }
  void ik() { InverseKinematics = true; }
  void roll() {
    IsRolling = true;
    InverseKinematics = false;
  }
  void rollout() {
    IsRolling = false;
    CanMove = true;
    InverseKinematics = true;
  }
  void DisableLocomotion();
  void DisableLocomotionForTime(float time);
  void EnableMove() { DisableAllMove = false; }
  void PunchAttack();
  void uppunch() { Blow(4, false, "Attacked with a punch up"); }
  void Rpunch() { Blow(3, true, "Attacked with a right punch"); }
  void Lpunch() { Blow(2, false, "Attacked with a left punch"); }
  void PunchImpact(const RaycastHit& hit);

  // Weapons: switching (sent to every copy of the character), firing and the animation events.
  void _NextWeapon();
  void _PreviousWeapon();
  void SwitchWeapons(int direction, int player);
  void PullWeaponTrigger();
  void WeaponRecoil();
  void reload();
  void bulletcasing();
  void OnAnimatorIK(int layer);
  bool OnRpc(std::string_view method, const net::Values& args, const net::Player& sender) override;

  // True on the copy the local player owns (always, without a network view).
  bool IsOwner() const;

 private:
  void Inputs();
  void Rotate();
  void FootstepsTimer();
  void FootPlacementIKController();
  void Movement();
  void SlopeSlide();
  void StepCorrect();
  // A blow: lunge, then probe from the forearm; the camera kicks by the lunge factor.
  void Blow(float lunge, bool rightArm, const char* line);
  void Probe(float kick, bool rightArm);
  // The last IK pass put hands and feet on a vehicle's targets.
  bool ikHeldVehicle_ = false;
  void WeaponInputs();
  void SwitchInputs();
  void WeaponControl();
  void WeaponIKControl();
  void WeaponPickup();
  void RequestReload();
  void SendSwitch(int direction);
  void DriveControl();
  void ZoneTouched(const GameObject* other);
  // Ground queries that ignore the character's own colliders.
  bool GroundRay(Vector3 origin, Vector3 dir, float length, RaycastHit& hit) const;
  float Dt() const;
  float VerticalSpeed() const;
  void Drive(Vector3 velocity);  // sets the body's velocity
  void SetArmedLayerWeight(float w);
};

}  // namespace carcity
