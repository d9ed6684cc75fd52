#pragma once
// The on-foot camera rig: a pivot that follows the character's spine (or the driven vehicle) with
// lag in the physics step, turns with the rotate axes, and carries the camera as a child, placed
// behind, beside and above the pivot, pulled in front of walls, moved for aiming, driving and
// death. It also owns the slow-motion effect and the camera kick.
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_types.h"

namespace carcity {

class Camera;
class NetworkView;
class ThirdPersonController;
class Touchfield;
class Transform;

class CamPivotController : public Component {
  CARCITY_COMPONENT(CamPivotController)
  CARCITY_FIELD_TABLE(CamPivotController)

 public:
  Ref<ThirdPersonController> PlayerTarget;
  Ref<NetworkView> tarnView;
  Ref<Transform> SpineTarget;
  Ref<Camera> mCamera;
  float StartCameraFOV = 60;
  bool IsMobile = false;
  Ref<Touchfield> touchfield, touch_shootbutton;
  float MovementSpeed = 5;
  bool CameraShakeWhenShooting = true;
  float CameraShakeSensibility = 0.5f;
  int CameraCollisionLayer = kDefaultRaycastLayers,
      CameraCollisionDrivingLayer = kDefaultRaycastLayers;
  float RotationSpeed = 5;
  float Distance = 3;
  float IsArmedDistance = 1;
  float ActualDistance = 5;
  int FPS_Limit = 60;
  float TargetHeight = 0.25f, StartTargetHeight = 0;
  float X_adjust = 0.6f, Y_adjust = 0.45f;
  bool Aiming = false;
  float DistanceCarDriving = 7, DistanceMotocycleDriving = 5, TargetHeightDriving = 1.3f;
  float X_adjustDriving = 0, Y_adjustDriving = 0, Z_adjustDriving = 1;
  bool VehicleCameraAutoRotation = false;
  float CurrentTimeToAutoRotation = 0;
  float MinRotation = -80, MaxRotation = 80;
  float rotX = 0, rotY = 0, xmouse = 0, ymouse = 0, rotxtarget = 0;
  bool EnableSlowmotion = true;
  float SlowDownFactor = 0.05f, SlowDownLenght = 1;
  bool SlowMotionKey = true;  // desktop: releasing L starts a long slow motion

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  void DoSlowMotion(float timescale, float duration);
  void DisableSlowmotion();
  void Shake(float Strenght);

 private:
  bool lockedCursor_ = false;  // this rig locked the cursor at start
  bool Owner() const;
  Vector3 SpinePosition() const;
};

}  // namespace carcity
