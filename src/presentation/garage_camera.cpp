/*
 * Turns touches and the mouse wheel into an orbit around a pivot, and glides a pivot between
 * preset places. Update only sorts input: it remembers the fingers that belong to the UI and adds
 * up wheel steps. FixedUpdate uses both to change pitch, yaw and distance, turns the pivot at once
 * and lets the camera catch up by 5 % per step. SetYaw and SetPitch write the same angles as a
 * finger does, so the next FixedUpdate applies them.
 */
#include "presentation/garage_camera.h"

#include "platform/core/world.h"
#include "platform/ui/event_system.h"

namespace carcity {

CARCITY_METHODS(ModelViewControls, .Add("InputOverTrigger", &ModelViewControls::InputOverTrigger)
                                       .Add("SetYaw", &ModelViewControls::SetYaw)
                                       .Add("SetPitch", &ModelViewControls::SetPitch))
CARCITY_METHODS(MoveCameraPivot,
                .Add("MoveCamPivot", &MoveCameraPivot::MoveCamPivot)
                    .Add("MoveCamPivotInizial", &MoveCameraPivot::MoveCamPivotInizial))

float ClampAngle(float angle, float min, float max) {
  // Takes off a single turn only: 370 becomes 10, but 800 becomes 440 and ends at max.
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  return Mathf::Clamp(angle, min, max);
}

// ---- ModelViewControls

void ModelViewControls::Start() {
  AllowMobileInput = true;
  currentDistance = Mathf::Clamp(desiredDistance, minDistance, maxDistance);
}

bool ModelViewControls::OverUi(Vector2 screenPosition) const {
  EventSystem* events = EventSystem::current(world());
  // Without an event system nothing counts as UI, and all input goes to the camera.
  return events && !events->RaycastAll(screenPosition).empty();
}

void ModelViewControls::Update() {
  Input* input = world().service<Input>();
  if (!input) return;
  for (const Touch& t : input->touches()) {
    // Judged only where the finger lands, so a drag that starts on a slider and slides off it
    // still does not turn the view.
    if (t.phase == Touch::Phase::Began && OverUi(t.position)) uiFingers_.insert(t.fingerId);
    // Forgotten on release, otherwise a later touch with the same id would be ignored.
    if (t.phase == Touch::Phase::Ended || t.phase == Touch::Phase::Canceled)
      uiFingers_.erase(t.fingerId);
  }
  float wheel = input->mouseScrollDelta().y;
  // Summed up because several frames may pass between two fixed steps; FixedUpdate spends the
  // total and resets it.
  if (wheel != 0 && !OverUi(input->mousePosition())) pendingScroll_ += wheel;
}

void ModelViewControls::FixedUpdate() {
  Transform* pivot = targetObject ? targetObject->transform() : nullptr;
  if (!pivot) return;
  Input* input = world().service<Input>();

  Zoom = ClampAngle(Zoom, ZoomMin, ZoomMax);
  if (input && AllowMobileInput) {
    const auto& touches = input->touches();
    bool free0 = !touches.empty() && !uiFingers_.count(touches[0].fingerId);
    // Pinch: the change of spread between two fingers drives the zoom.
    if (touches.size() == 2 && free0 && !uiFingers_.count(touches[1].fingerId)) {
      const Touch& a = touches[0];
      const Touch& b = touches[1];
      // Taking off deltaPosition gives the spread before this movement, so no earlier spread has
      // to be stored.
      float before = Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
      float now = Vector2::Distance(a.position, b.position);
      Zoom += (before - now) * ZoomMultplier * -0.02f;
    }
    // Orbit with the first finger. Screen movement is y down; upwards turns the pitch down.
    if (free0 && touches[0].phase == Touch::Phase::Moved) {
      touch = touches[0];
      float up = -touch.deltaPosition.y;
      xDeg += touch.deltaPosition.x * sensitivity * 0.01f;
      // Dragging down 80 pixels makes up -80 and, at the default sensitivity, raises the pitch by
      // 1 degree.
      yDeg -= up * sensitivity * 0.01f;
    }
  }
  // Limits what both the drag and SetPitch wrote. The yaw has no limit, so the view can go all the
  // way round.
  yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  desiredRotation = Quaternion::Euler(yDeg, xDeg, 0);
  // Must read the pivot before the next line turns it, or there would be no difference left to
  // blend.
  rotation = Quaternion::Lerp(pivot->rotation(), desiredRotation, 0.05f);
  pivot->SetRotation(desiredRotation);

  // The mouse wheel steps the distance itself (turning it towards you moves the camera away).
  if (pendingScroll_ != 0) {
    desiredDistance -= pendingScroll_ * ScrollZoomStep;
    pendingScroll_ = 0;
  }
  // Zoom is added again on every fixed step, so the distance keeps changing until it meets a
  // bound.
  desiredDistance = Mathf::Clamp(desiredDistance + Zoom, minDistance, maxDistance);
  currentDistance += (desiredDistance + Zoom - currentDistance) * 0.05f;
  position = pivot->position() - (rotation * Vector3::forward()) * currentDistance;
  if (camObject) {
    Transform* cam = camObject->transform();
    // Only the position is set here; the camera's own rotation is left alone.
    cam->SetPosition(Vector3::LerpUnclamped(cam->position(), position, 0.05f));
  }
}

// ---- MoveCameraPivot

void MoveCameraPivot::Start() {
  // _Position starts at the pivot's own place, so Update has nothing to glide to until a preset is
  // chosen.
  if (CameraPivot) InitialPosition = _Position = CameraPivot->localPosition();
}

void MoveCameraPivot::Update() {
  if (!CameraPivot) return;
  float t = Mathf::Clamp01(world().time().deltaTime * Smooth);
  CameraPivot->SetLocalPosition(Vector3::Lerp(CameraPivot->localPosition(), _Position, t));
}

void MoveCameraPivot::MoveCamPivot(int i) {
  // An index outside the list leaves the current target as it is.
  if (i >= 0 && i < static_cast<int>(Positions.size()))
    _Position = Positions[static_cast<size_t>(i)];
}

void MoveCameraPivot::MoveCamPivotInizial() {
  _Position = InitialPosition;
}

}  // namespace carcity
