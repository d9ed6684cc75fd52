#pragma once
// Cameras that follow a car: the demo car's rig (SmartCameraController) with a shaking camera
// under it (CameraShake: drifts with speed, jolts on a crash), a zoom on a held key (CameraZoom),
// the simple rig that follows the "Player"-tagged object (CameraController), and the rig of the
// tuned cars on the tracks (TrackCameraRig).
#include <functional>

#include "platform/core/component.h"
#include "platform/input/key_code.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/vehicle/car_camera_rig.h"

namespace carcity {

class Camera;
class SmartCarController;

class SmartCameraController : public Component {
  CARCITY_COMPONENT_NO_METHODS(SmartCameraController)

 public:
  Ref<Transform> Car;
  float PositionLerpTime = 0.8f;
  float RotationLerpTime = 0.8f;
  Ref<SmartCarController> controller;
  bool IsReversed = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  Quaternion follow_ = Quaternion::identity();  // the followed heading, before looking back
};

class CameraShake : public Component {
  CARCITY_COMPONENT(CameraShake)

 public:
  float SmoothAmount = 0;
  float ShakeIntensity = 2;
  float RestIntensity = 2;  // the radius a jolt returns to
  float RefreshAmount = 0.2f;
  Vector3 InitialPosition;
  Vector3 ShakePosition;
  Ref<SmartCameraController> CameraController;
  Ref<SmartCarController> Controller;
  float Speed = 0;  // km/h, refreshed every second
  // Where the speed comes from when there is no SmartCarController (the tuned cars' rig).
  std::function<float()> speedSource;

  void Start() override;
  void Update() override;
  void GetCarSpeed();
  void UpdateShakePosition();
  void CollisionAnimation();

 private:
  Routine FindController();
  Routine DoCollisionAnimation(float intensity, float smooth);
};

class CameraZoom : public Component {
  CARCITY_COMPONENT_NO_METHODS(CameraZoom)

 public:
  Ref<Camera> Cam;
  float FOW = 45;
  KeyCode ZoomKey = KeyCode::Z;
  float NormalFov = 45, ZoomFov = 30;
  void Start() override;
  void Update() override;
};

class CameraController : public Component {
  CARCITY_COMPONENT_NO_METHODS(CameraController)

 public:
  Ref<Transform> Target;
  float FollowIntensity = 3;
  void Update() override;
};

// The rig that follows a tuned car on a track: the rig's object moves with the car and turns
// with its heading (smoothed like the demo rig); a CameraShake on the camera below shakes with
// the car's speed and jolts when the car hits something.
class TrackCameraRig : public CarCameraRig {
  CARCITY_COMPONENT_NO_METHODS(TrackCameraRig)

 public:
  Ref<Transform> Car;
  Ref<CameraShake> Shake;
  Ref<VehicleController> Target;  // followed when set; else the car tagged "Player"
  float PositionLerpTime = 8;
  float RotationLerpTime = 4;
  float speedKmh = 0;  // of the followed car, as its controller reports it

  void Follow(VehicleController& car) override;
  void OnImpact(VehicleController& car, float speed) override;
  void LateUpdate() override;

 private:
  Ref<VehicleController> followed_;
};

}  // namespace carcity
