#pragma once
// Weapons of the on-foot kit. The character carries a fixed rack of them in its right hand
// (ThirdPersonController::Weapons, indexed by switch id); the same component on a weapon lying in
// the world makes it a pick-up for the rack slot with its switch id. A shot casts a ray from the
// camera and creates a bullet (bullet.h) aimed at what the ray hit; reloading moves rounds from
// the reserve into the magazine when the reload clip's event comes.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/tags_layers.h"
#include "platform/math/quaternion.h"

namespace carcity {

class AudioClip;
class AudioSource;
class CamPivotController;
class Texture2D;
class ThirdPersonController;
class Transform;
struct Prefab;

enum class WeaponFireMode : int32_t { Auto = 0, SemiAuto = 1, BoltAction = 2, Shotgun = 3 };
enum class WeaponAimMode : int32_t { None = 0, CameraApproach = 1, Scope = 2 };

// The layer of weapons lying in the world, which the pickup ray looks for.
inline constexpr int kWeaponPickupLayer = layers::WeaponPickup;

// On the character's weapon pivot: the hold positions of the weapons, by index.
class WeaponAimRotationCenter : public Component {
  CARCITY_COMPONENT_NO_METHODS(WeaponAimRotationCenter)
 public:
  int WeaponPositionsLengh = 0;
  std::vector<std::string> WeaponPositionName;
  std::vector<Ref<Transform>> WeaponPositionTransform;
  std::vector<int> ID;
  std::vector<Vector3> _storedLocalPositions;
  std::vector<Quaternion> _storedLocalRotations;

  void Start() override;
  // Adds a hold position (a child of this object); returns its index.
  int CreateWeaponPositionReference(const std::string& name);
  void RemoveWeaponPositionReference(int index);
  Transform* Hold(int index) const;
};

class Weapon : public Component {
  CARCITY_COMPONENT(Weapon)
  CARCITY_FIELD_TABLE(Weapon)
 public:
  int CrosshairHitMask = ~0;
  Ref<WeaponAimRotationCenter> WeaponAimPositions;
  Ref<CamPivotController> MyPivotCamera;
  Ref<Transform> MyCamera;
  std::string WeaponName;
  int WeaponSwitchID = 0;
  int WeaponPositionID = 0;
  bool Unlocked = false;
  int BulletsPerMagazine = 10;
  int TotalBullets = 150;
  int BulletsAmounts = 10;
  float Fire_Rate = 0.3f;
  float CurrentFireRateToShoot = 0;
  float Precision = 0.5f;
  float LossOfAccuracyPerShot = 1;
  float ShotErrorProbability = 0;
  // Templates by resource name (the room service builds them by that name on every client).
  std::string BulletPrefab, MuzzleFlashParticlePrefab, BulletCasingPrefab;
  Ref<Transform> Shoot_Position;
  WeaponFireMode FireMode = WeaponFireMode::Auto;
  WeaponAimMode AimMode = WeaponAimMode::None;
  Vector3 CameraAimingPosition{0, 0.1f, -0.2f};
  std::shared_ptr<Texture2D> ScopeTexture;
  float CameraFOV = 30;
  bool CanShoot = false;
  bool IsShooted = false;
  bool GenerateProceduralAnimation = true;
  float RecoilForce = 0.1f;
  float RecoilForceRotation = 20;
  Ref<Transform> GunSlider;
  float SliderMovementOffset = 0;
  Vector3 SliderStartLocalPosition;
  Ref<Transform> IK_Position_LeftHand;
  // Where the right hand holds the grip (optional; without it the hand goes to the hold
  // position itself). Scene value.
  Ref<Transform> IK_Position_RightHand;
  std::shared_ptr<AudioClip> ShootAudio, ReloadAudio;
  // The dry click when the trigger is pulled on an empty magazine. Scene value.
  std::shared_ptr<AudioClip> EmptyAudio;
  // How much each shot widens the spread (the crosshair grows with it). Scene value.
  float SpreadPerShot = 0.15f;

  void Start() override;
  void Update() override;

  void Shot();
  void PullTrigger();
  void Reload();
  void DryFire();
  void EmitBulletCasing();
  void WeaponRecoil();
  void WeaponControl();
  void ProceduralAnimation();

  // Counts of what the weapon created, for the HUD and the benchmarks.
  int shotsFired = 0;

 private:
  AudioSource* Audio();
  GameObject* SpawnNetworked(const std::string& prefab, Vector3 pos, Quaternion rot);
  void FireRay(Vector3 origin, Vector3 dir, bool pellet);
};

// Refills the reserve of the weapon in use of an armed character that walks in.
class AmmoBox : public Component {
  CARCITY_COMPONENT_NO_METHODS(AmmoBox)
 public:
  int AmmoCount = 32;
  int WeaponSwitchID = -1;  // -1 fits every weapon (and the box stays)
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace carcity
