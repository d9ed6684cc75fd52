#pragma once
// The garage's orbit camera. ModelViewControls turns a pivot to the wanted angles with one
// finger (or the mouse dragging as a finger), zooms with two (and the mouse wheel) and keeps the
// camera object behind the pivot at a smoothed distance. MoveCameraPivot glides the pivot
// between preset positions (a wheel, the rear) and back to where it started.
#include <set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/math/quaternion.h"

namespace carcity {

// Brings an angle back by one turn when it is beyond ±360, then clamps it to [min, max].
float ClampAngle(float angle, float min, float max);

class ModelViewControls : public Component {
  CARCITY_COMPONENT(ModelViewControls)
 public:
  int yMinLimit = 0, yMaxLimit = 90;  // pitch limits, degrees
  float yDeg = 15;                    // pitch
  float xDeg = 0;                     // yaw
  Quaternion desiredRotation;
  Quaternion rotation;  // smoothed, places the camera
  float desiredDistance = 3;
  float currentDistance = 0;
  float minDistance = 9, maxDistance = 6;  // the scene gives bounds with min <= max
  Vector3 position;                        // where the camera is heading
  float sensitivity = 1.25f;               // degrees per 100 pixels of finger movement
  Ref<GameObject> targetObject;            // the orbit pivot
  Ref<GameObject> camObject;
  float Zoom = 0;  // zoom drive: keeps pushing the distance while it is not 0
  float ZoomMin = -4, ZoomMax = 4;
  float ZoomMultplier = 8;  // pinch factor
  bool AllowMobileInput = true;
  Touch touch;                  // the last orbit touch
  float ScrollZoomStep = 0.5f;  // distance change per mouse-wheel step
  // Desktop mouse-and-keyboard mode; touch input is switched on at start, so it never runs.
  bool AllowTouchOrbit = false;
  float OrbitInputMultiplayer = 2;
  int MouseButton = 0;
  bool UseTrigger = true;
  bool canOrbit = false;
  Quaternion currentRotation;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void InputOverTrigger(bool over) { canOrbit = over; }
  // Turns the view to a yaw or pitch in degrees; the camera glides there (view presets, scripts).
  void SetYaw(float degrees) { xDeg = degrees; }
  void SetPitch(float degrees) { yDeg = degrees; }

 private:
  bool OverUi(Vector2 screenPosition) const;
  std::set<int> uiFingers_;  // touches that began on the UI: they work the UI, not the camera
  float pendingScroll_ = 0;
};

class MoveCameraPivot : public Component {
  CARCITY_COMPONENT(MoveCameraPivot)
 public:
  Ref<Transform> CameraPivot;
  Vector3 InitialPosition;
  std::vector<Vector3> Positions;  // preset local positions of the pivot
  Vector3 _Position;               // where the pivot is gliding to
  float Smooth = 0.5f;

  void Start() override;
  void Update() override;
  void MoveCamPivot(int i);
  void MoveCamPivotInizial();
};

}  // namespace carcity
